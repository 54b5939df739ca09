import QtQuick 2.15
import "BasicComponent"

// Bottom tool bar frame: the seven main actions go into `buttonRow`.
Rectangle {
    id: root
    color: "#1D1D1D"

    // Open page of the sub-menu strip: -1 none, 0 shapes, 1 palettes, 2 image mode, 3 display.
    property int menuPageIndex: -1
    property alias buttonRow: buttonRow

    Row {
        id: buttonRow
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
