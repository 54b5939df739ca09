import QtQuick 2.15
import QtQuick.Templates 2.15 as T

T.Slider {
    id: control
    property color trackColor: "#333333"
    property int backgroundHeight: 6
    property real backgroundRadius: 3
    property int backgroundBorderWidth: 0
    property color backgroundBorderColor: "transparent"
    property color backgroundColor: "#008CFF"
    property real fillPadding: 0
    property bool fillGradient: true
    property int handleWidth: 24
    property int handleHeight: 24
    property real handleRadius: 6
    property color handleBackgroundColor: "#CCCCCC"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)

    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: control.handleWidth
        implicitHeight: control.handleHeight
        radius: control.handleRadius
        color: control.pressed ? Qt.darker(control.handleBackgroundColor, 1.1) : control.handleBackgroundColor
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? control.palette.highlight : "#555555"
    }

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 200
        implicitHeight: control.backgroundHeight
        width: control.availableWidth
        height: implicitHeight
        radius: control.backgroundRadius
        color: control.trackColor
        border.width: control.backgroundBorderWidth
        border.color: control.backgroundBorderColor

        Rectangle {
            x: control.fillPadding
            y: control.fillPadding
            width: Math.max(0, control.visualPosition * (parent.width - 2 * control.fillPadding))
            height: parent.height - 2 * control.fillPadding
            radius: control.backgroundRadius
            color: control.backgroundColor
            gradient: control.fillGradient ? fill : undefined
            Gradient {
                id: fill
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.darker(control.backgroundColor, 1.25) }
                GradientStop { position: 1.0; color: Qt.lighter(control.backgroundColor, 1.25) }
            }
        }
    }
}
