import QtQuick 2.15
import QtGraphicalEffects 1.0

ZoGradientRectangle {
    id: root
    property bool isDropShadow: true
    property real shadowRadius: 6
    property int shadowSamples: 4
    property color shadowColor: "#007BFF"

    radius: 8

    layer.enabled: shadowColor.a > 0 && GraphicsInfo.api === GraphicsInfo.OpenGL
    layer.effect: isDropShadow ? dropEffect : innerEffect
    Component {
        id: dropEffect
        DropShadow {
            spread: 0.3
            radius: root.shadowRadius
            samples: root.shadowSamples
            color: root.shadowColor
            transparentBorder: true
        }
    }
    Component {
        id: innerEffect
        InnerShadow {
            radius: root.shadowRadius
            samples: root.shadowSamples
            color: root.shadowColor
        }
    }
}
