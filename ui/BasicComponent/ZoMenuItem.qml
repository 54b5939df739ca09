import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T

T.MenuItem {
    id: control
    property color text_color: "#CCCCCC"
    property color highlightedBackgroundColor: "#40FFFFFF"
    property color indicator_color: "white"
    property url arrowSource: "qrc:/image/arrow_right.svg"
    // false only dims the text; the item's own handler decides what a click does.
    property bool clickAbled: true

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 15
    topPadding: 10
    bottomPadding: 10
    spacing: 6
    icon.width: 16
    icon.height: 16
    // No font of its own: an item takes its menu's font (the gear menu's 16 px, the device menu's 14 px).

    contentItem: Row {
        spacing: control.spacing
        // The check mark's 16 px and a 4 px gap.
        leftPadding: control.checkable ? 20 : 0
        rightPadding: control.subMenu ? 16 : 0
        Image {
            visible: control.icon.source != ""
            source: control.icon.source
            width: control.icon.width
            height: control.icon.height
            sourceSize: Qt.size(width * 2, height * 2)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: control.text_color
            opacity: control.clickAbled && control.enabled ? 1.0 : 0.4
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    indicator: Item {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 16
        height: 16
        visible: control.checkable
        // Painted once into an image in its colour, which both scene graphs draw (the software
        // one draws no shader effect).
        Canvas {
            anchors.fill: parent
            visible: control.checked
            property color color: control.indicator_color
            onColorChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                // The tick of check.svg, laid out on 32 x 32.
                ctx.scale(width / 32, height / 32)
                ctx.strokeStyle = color
                ctx.lineWidth = 2.5
                ctx.lineCap = "round"
                ctx.lineJoin = "round"
                ctx.beginPath()
                ctx.moveTo(6, 17)
                ctx.lineTo(13, 24)
                ctx.lineTo(26, 9)
                ctx.stroke()
            }
        }
    }

    arrow: Image {
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 12
        height: 12
        visible: control.subMenu
        source: control.arrowSource
        sourceSize: Qt.size(24, 24)
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 36
        color: control.down || control.highlighted ? control.highlightedBackgroundColor : "transparent"
    }
}
