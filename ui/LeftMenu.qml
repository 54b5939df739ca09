import QtQuick 2.15
import "BasicComponent"

// Left panel frame: devices and album, with the settings gear at its foot. The tabs, the device
// list, the album and the settings menu go into `contentArea` and `footArea`.
Rectangle {
    id: root
    color: "#1D1D1D"

    property int showMode: BasicData.ShowCamera
    property bool opened: true
    property var albumFolderModel: null
    property alias contentArea: contentArea
    property alias footArea: footArea

    readonly property int panelWidth: 240
    readonly property int collapsedStrip: 20

    width: panelWidth

    Item {
        id: contentArea
        visible: root.opened
        anchors.left: parent.left
        anchors.right: rightLine.left
        anchors.top: parent.top
        anchors.bottom: footLine.top
    }
    Rectangle {
        id: footLine
        visible: root.opened
        anchors.left: parent.left
        anchors.right: rightLine.left
        anchors.bottom: footArea.top
        height: 3
        color: "black"
    }
    Item {
        id: footArea
        visible: root.opened
        anchors.left: parent.left
        anchors.right: rightLine.left
        anchors.bottom: parent.bottom
        height: 40
    }
    // Collapse button on the right edge; a collapsed panel leaves a 20 px strip.
    Rectangle {
        id: collapseButton
        width: 18
        height: 50
        anchors.right: rightLine.left
        anchors.verticalCenter: parent.verticalCenter
        color: "#131313"
        z: 1
        Image {
            anchors.centerIn: parent
            width: 14
            height: 14
            sourceSize: Qt.size(28, 28)
            source: root.opened ? "qrc:/image/arrow_left.svg" : "qrc:/image/arrow_right.svg"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.opened = !root.opened
        }
    }
    Rectangle {
        id: rightLine
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 3
        color: "black"
    }
}
