import QtQuick 2.15
import "BasicComponent"

// Measurement panel frame: 309 wide with its content shown, else only its open button (20 wide).
Rectangle {
    id: root
    color: contentVisible ? "#222222" : "transparent"

    property bool contentVisible: false
    property int selectedLine: -1
    property alias contentArea: contentArea

    width: contentVisible ? 309 : 20

    Rectangle {
        visible: root.contentVisible
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 3
        color: "black"
    }
    Item {
        id: contentArea
        visible: root.contentVisible
        anchors.fill: parent
        anchors.leftMargin: 3
    }
    // Open button while hidden (arrow left), collapse button while shown (arrow right).
    Rectangle {
        width: 20
        height: 30
        x: root.contentVisible ? 3 : 0
        color: "#131313"
        z: 1
        Image {
            anchors.centerIn: parent
            width: 14
            height: 14
            sourceSize: Qt.size(28, 28)
            source: root.contentVisible ? "qrc:/image/arrow_right.svg" : "qrc:/image/arrow_left.svg"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.contentVisible = !root.contentVisible
        }
    }
}
