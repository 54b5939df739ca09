import QtQuick 2.15
import QtQuick.Controls 2.15

// Short notice in the middle of the window; a new notice replaces the current one. While shown it
// is drawn in the window's overlay, above every open pop-up (message box, menus, framed boxes);
// it takes no input and no focus.
Item {
    id: root
    property string text: ""
    property int displayTime: 1500

    function show(text, time) {
        fade.complete()
        root.text = text
        displayTime = time === undefined ? 1500 : time
        fade.restart()
    }

    width: Math.max(label.implicitWidth + 40, 120)
    height: 50
    opacity: 0
    visible: opacity > 0
    anchors.centerIn: parent

    // Hosted by the overlay only while visible: an overlay holding any item stays visible and
    // would sit over the window for nothing.
    Rectangle {
        id: box
        parent: root.visible && root.Overlay.overlay ? root.Overlay.overlay : root
        anchors.centerIn: parent
        width: root.width
        height: root.height
        z: 1000000
        radius: 15
        color: Qt.rgba(34 / 255, 34 / 255, 34 / 255, 180 / 255)
        opacity: root.opacity
        visible: root.visible
        enabled: false

        Text {
            id: label
            anchors.centerIn: parent
            text: root.text
            // Notices carry device names, paths and error texts: shown as written, never as markup.
            textFormat: Text.PlainText
            font: global.titleFont
            color: "#DDDDDD"
            style: Text.Outline
            styleColor: "black"
            horizontalAlignment: Text.AlignHCenter
        }
    }

    SequentialAnimation {
        id: fade
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 1 }
        PauseAnimation { duration: Math.max(0, root.displayTime - 501) }
        NumberAnimation { target: root; property: "opacity"; to: 0; duration: 500 }
    }
}
