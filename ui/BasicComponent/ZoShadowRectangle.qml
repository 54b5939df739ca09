import QtQuick 2.15
import QtGraphicalEffects 1.0

// Rectangle with an inner shadow, or with `isDropShadow` a drop shadow.
Rectangle {
    id: root
    property bool isDropShadow: false
    property real verticalOffset: 0
    property real horizontalOffset: 0
    property color shadowColor: "transparent"

    color: "#1D1D1D"
    // Shader effects need a GL scene graph; elsewhere the plain rectangle is drawn.
    layer.enabled: shadowColor.a > 0 && GraphicsInfo.api === GraphicsInfo.OpenGL
    layer.effect: isDropShadow ? dropEffect : innerEffect

    Component {
        id: innerEffect
        InnerShadow {
            radius: 1
            samples: 4
            verticalOffset: root.verticalOffset
            horizontalOffset: root.horizontalOffset
            color: root.shadowColor
        }
    }
    Component {
        id: dropEffect
        DropShadow {
            radius: 1
            samples: 4
            verticalOffset: root.verticalOffset
            horizontalOffset: root.horizontalOffset
            color: root.shadowColor
            transparentBorder: true
        }
    }
}
