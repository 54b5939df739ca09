import QtQuick 2.15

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

        // The gradient ring, painted once into an image that the animator turns: both scene
        // graphs draw it, and no frame repaints it.
        Canvas {
            anchors.fill: parent
            onWidthChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                var r = width / 2
                // Clockwise from the head, from "#383838" to "#282828" (the canvas runs
                // counter-clockwise from its start angle).
                var gradient = ctx.createConicalGradient(r, r, Math.PI / 2)
                gradient.addColorStop(0.0, "#282828")
                gradient.addColorStop(1.0, "#383838")
                ctx.strokeStyle = gradient
                ctx.lineWidth = root.ringWidth
                ctx.beginPath()
                ctx.arc(r, r, r - root.ringWidth / 2, 0, 2 * Math.PI)
                ctx.stroke()
            }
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
