import QtQuick 2.15
import QtGraphicalEffects 1.0

// A ring turning once a second, centred in its parent.
Item {
    id: root
    width: 80
    height: 80
    anchors.centerIn: parent

    readonly property real ringWidth: width / 6

    Item {
        id: ring
        anchors.fill: parent

        ConicalGradient {
            anchors.fill: parent
            source: ringMask
            angle: 0
            gradient: Gradient {
                GradientStop { position: 0.0; color: "#383838" }
                GradientStop { position: 1.0; color: "#282828" }
            }
        }
        Rectangle {
            id: ringMask
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: root.ringWidth
            border.color: "black"
            visible: false
        }
        Rectangle {
            // The round head at the top of the ring.
            width: root.ringWidth
            height: width
            radius: width / 2
            color: "#383838"
            x: (parent.width - width) / 2
            y: 0
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
