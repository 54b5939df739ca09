import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// Image with an optional text, side by side or stacked, on a background that reacts to the mouse.
T.Button {
    id: control

    property color textColor: "white"
    property url source: ""
    property color backgroundColor: "transparent"
    property string tipText: ""
    property real radius: 3
    property bool indicatorVisible: false
    property bool isGradient: false
    property bool isHorizontal: true
    property int iconWidth: 24
    property int iconHeight: 24

    readonly property color baseColor: backgroundColor.a === 0 ? "gray" : backgroundColor
    readonly property color currentColor: {
        if (control.pressed || control.checked)
            return Qt.darker(baseColor, 1.2)
        if (control.hovered)
            // The brightness test reads the set colour, so a transparent button lightens its grey.
            return (backgroundColor.r + backgroundColor.g + backgroundColor.b) / 3 > 0.3
                    ? Qt.darker(baseColor, 1.2) : Qt.lighter(baseColor, 1.6)
        return backgroundColor
    }

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    hoverEnabled: true
    font: global.buttonFont
    scale: pressed ? 0.95 : 1.0
    opacity: enabled ? 1.0 : 0.33

    // Keep receiving hover while disabled, so the tool tip still shows.
    HoverHandler {
        id: hover
        enabled: !control.enabled
    }

    ZoToolTip {
        visible: control.tipText !== "" && (control.hovered || hover.hovered)
        text: control.tipText
    }

    contentItem: Item {
        // From the text's natural width, so a text fitted to a narrower button does not shrink it.
        implicitWidth: control.isHorizontal ? (icon.visible ? icon.width + layout.spacing : 0) + label.implicitWidth
                                            : Math.max(icon.visible ? icon.width : 0, label.implicitWidth)
        implicitHeight: layout.implicitHeight
        Grid {
            id: layout
            anchors.centerIn: parent
            columns: control.isHorizontal ? 2 : 1
            // A hidden icon takes no spacing: a text alone stays centred.
            spacing: icon.visible && label.visible ? 4 : 0
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter
            Image {
                id: icon
                source: control.source
                visible: control.source != ""
                width: control.iconWidth
                height: control.iconHeight
                sourceSize: Qt.size(width * 2, height * 2)
                fillMode: Image.PreserveAspectFit
            }
            Text {
                id: label
                // A translation longer than a fixed-size button is drawn smaller, never past its edges.
                readonly property real room: control.availableWidth
                                             - (control.isHorizontal && icon.visible ? icon.width + layout.spacing : 0)
                width: Math.max(1, Math.min(implicitWidth, room))
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 7
                minimumPointSize: 5
                text: control.text
                visible: text !== ""
                font: control.font
                color: control.textColor
            }
        }
    }

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: 50
        radius: control.radius
        color: control.currentColor
        gradient: control.isGradient && control.currentColor.a > 0 ? grad : undefined
        Gradient {
            id: grad
            GradientStop { position: 0.0; color: Qt.lighter(control.currentColor, 1.25) }
            GradientStop { position: 1.0; color: Qt.darker(control.currentColor, 1.25) }
        }
        Canvas {
            // Small triangle marking a button that opens more choices.
            visible: control.indicatorVisible
            width: 6
            height: 6
            opacity: 0.7
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 3
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = "white"
                ctx.beginPath()
                ctx.moveTo(width, 0)
                ctx.lineTo(width, height)
                ctx.lineTo(0, height)
                ctx.closePath()
                ctx.fill()
            }
        }
    }
}
