import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtGraphicalEffects 1.0

// Vertical bar showing an image (the palette) with a grip at each end of the chosen range.
T.RangeSlider {
    id: control
    property url backgroundSource: ""
    property real barRadius: 23
    property color barTrackColor: "#00000036"
    property int barBorderWidth: 2
    property color barBorderColor: "#30FFFFFF"
    property real barFillPadding: 4

    orientation: Qt.Vertical
    implicitWidth: 30
    implicitHeight: 200

    // Accessible names of the two handles, for automation tools.
    property string firstHandleName: ""
    property string secondHandleName: ""

    // A grip across the bar for each end of the range, so the operator sees what to drag.
    first.handle: Rectangle {
        x: (control.width - width) / 2
        y: control.topPadding + control.first.visualPosition * (control.availableHeight - height)
        implicitWidth: 30
        implicitHeight: 10
        radius: 3
        color: control.first.pressed ? Qt.darker("#F8F8F8", 1.1) : "#F8F8F8"
        border.width: 1
        border.color: "#1D1D1D"
        Accessible.role: Accessible.Slider
        Accessible.name: control.firstHandleName
    }
    second.handle: Rectangle {
        x: (control.width - width) / 2
        y: control.topPadding + control.second.visualPosition * (control.availableHeight - height)
        implicitWidth: 30
        implicitHeight: 10
        radius: 3
        color: control.second.pressed ? Qt.darker("#F8F8F8", 1.1) : "#F8F8F8"
        border.width: 1
        border.color: "#1D1D1D"
        Accessible.role: Accessible.Slider
        Accessible.name: control.secondHandleName
    }

    background: Rectangle {
        x: (control.width - width) / 2
        width: 18
        height: control.height
        radius: Math.min(control.barRadius, width / 2)
        color: control.barTrackColor
        border.width: control.barBorderWidth
        border.color: control.barBorderColor

        Item {
            id: fillArea
            anchors.fill: parent
            anchors.margins: control.barFillPadding
            visible: false
            Image {
                // The image is laid out horizontally; turned so its start sits at the bottom.
                anchors.centerIn: parent
                width: parent.height
                height: parent.width
                rotation: -90
                source: control.backgroundSource
                smooth: true
            }
        }
        Rectangle {
            id: fillMask
            anchors.fill: fillArea
            radius: Math.min(control.barRadius, width / 2)
            visible: false
        }
        // Shader effects need the OpenGL scene graph; the software one shows the fill unmasked.
        Binding {
            target: fillArea
            property: "visible"
            value: control.GraphicsInfo.api !== GraphicsInfo.OpenGL
        }
        OpacityMask {
            visible: control.GraphicsInfo.api === GraphicsInfo.OpenGL
            anchors.fill: fillArea
            source: fillArea
            maskSource: fillMask
        }
    }
}
