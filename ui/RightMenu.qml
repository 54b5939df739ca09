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
}
