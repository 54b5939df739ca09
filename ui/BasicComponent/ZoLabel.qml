import QtQuick 2.15
import QtQuick.Controls 2.15

Label {
    id: control
    property color backgroundColor: "transparent"
    property int borderWidth: 0
    property color borderColor: "black"

    color: "#CCCCCC"
    font: global.contentFont
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    padding: 3
    elide: Text.ElideLeft

    background: Rectangle {
        color: control.backgroundColor
        border.width: control.borderWidth
        border.color: control.borderColor
    }
}
