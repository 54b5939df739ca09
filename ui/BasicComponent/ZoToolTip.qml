import QtQuick 2.15
import QtQuick.Controls 2.15

// Tool tip below the middle of its owner; it goes away as soon as the mouse enters it.
ToolTip {
    id: tip
    delay: 500
    timeout: 5000
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height : 0
    font.family: global.cjkFontFamily
    font.pixelSize: 12

    contentItem: Text {
        text: tip.text
        // Tips carry USB product names: shown as written, never as markup.
        textFormat: Text.PlainText
        font: tip.font
        color: "#CCCCCC"
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onEntered: tip.hide()
        }
    }
    background: Rectangle {
        color: "#2D2D2D"
        border.color: "#30FFFFFF"
        radius: 3
    }
}
