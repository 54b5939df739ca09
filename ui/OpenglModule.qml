import QtQuick 2.15
import QtQuick.Window 2.15
import OpenGlRender 1.0
import DataType 1.0
import "BasicComponent"

// The 3-D point view in a frameless window of its own: the view buttons on the left, the points
// filling the rest, turned with the mouse and zoomed with the wheel.
Window {
    id: root
    flags: Qt.FramelessWindowHint | Qt.Window
    color: "#1D1D1D"
    visible: false
    property alias openglRender: render
    property int checkedIndex: 0

    function choose(index, viewpoint) {
        checkedIndex = index
        render.changeDirection(viewpoint)
    }

    OpenGlRender {
        id: render
        anchors.left: buttonColumn.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // Fed by the Controller only while shown.
        visible: root.visible
        onInitialized: controller.openglRefresh()

        // Keeps the window redrawing.
        SequentialAnimation on frame {
            running: root.visible
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 200; duration: 5000 }
            NumberAnimation { from: 200; to: 0; duration: 5000 }
        }

        MouseArea {
            id: mouse3d
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            Accessible.name: "mouse_3d_display"
            property real lastX: 0
            property real lastY: 0
            property real radius: 1

            onPressed: {
                root.checkedIndex = 7
                lastX = mouse.x
                lastY = mouse.y
                radius = Math.max(1, Math.sqrt(Math.pow(mouse.x - width / 2, 2) + Math.pow(mouse.y - height / 2, 2)))
            }
            onPositionChanged: {
                if (pressedButtons !== Qt.LeftButton && pressedButtons !== Qt.RightButton)
                    return
                var cx = width / 2, cy = height / 2
                var dx = mouse.x - lastX, dy = mouse.y - lastY
                var c = (lastX - cx) * (mouse.y - cy) - (lastY - cy) * (mouse.x - cx)
                var d = Math.sqrt(dx * dx + dy * dy)
                var z = c > 0 ? -d / (2 * 3.14159 * radius) : d / (2 * 3.14159 * radius)
                lastX = mouse.x
                lastY = mouse.y
                render.cameraRotate(dx, dy, z)
            }
            onWheel: render.cameraZoom(wheel.angleDelta.y / 120 * 5)
        }

        Text {
            anchors.centerIn: parent
            visible: render.glUnsupported
            text: qsTr("The 3-D view needs OpenGL 4.5")
            color: "white"
            font: global.titleFont
        }
    }

    Rectangle {
        id: buttonColumn
        width: 85
        height: parent.height
        color: "#222222"
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10
            spacing: 6
            Repeater {
                model: [
                    { text: qsTr("3D"), icon: "3d_view", view: DataType.INIT },
                    { text: qsTr("Main view"), icon: "3d_main", view: DataType.BACK },
                    { text: qsTr("Top view"), icon: "3d_top", view: DataType.UP },
                    { text: qsTr("Left view"), icon: "3d_left", view: DataType.LEFT },
                    { text: qsTr("Right view"), icon: "3d_right", view: DataType.RIGHT },
                    { text: qsTr("Bottom view"), icon: "3d_bottom", view: DataType.DOWN },
                    { text: qsTr("Rear view"), icon: "3d_rear", view: DataType.FRONT },
                    { text: qsTr("Drag"), icon: "3d_drag", view: DataType.INIT }
                ]
                IconButton {
                    width: 65
                    height: 65
                    isHorizontal: false
                    checked: root.checkedIndex === index
                    text: modelData.text
                    source: "qrc:/image/" + modelData.icon + ".svg"
                    Accessible.name: modelData.text
                    onClicked: root.choose(index, modelData.view)
                }
            }
        }
    }

    IconButton {
        width: 45
        height: 45
        anchors.top: parent.top
        anchors.right: parent.right
        source: "qrc:/image/close.svg"
        iconWidth: 16
        iconHeight: 16
        tipText: qsTr("Close")
        Accessible.name: "3d_btn_close"
        onClicked: root.hide()
    }

    Text {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        text: qsTr("Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel")
        color: "#CCCCCC"
        font: global.contentFont
    }
}
