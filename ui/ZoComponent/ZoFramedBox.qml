import QtQuick 2.15
import QtQuick.Controls 2.15
import "../BasicComponent"

// Modal box in the framed card look shared by the environment, driver, About and device boxes:
// no standard buttons, only a close button at the top right.
Popup {
    id: root
    property alias closeButton: closeButton
    default property alias content: contentItem.data

    parent: window
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0

    background: Rectangle {
        color: "#222222"
        radius: 20
        border.width: 1
        border.color: "#30FFFFFF"
    }

    contentItem: Item {
        id: contentItem
    }

    IconButton {
        id: closeButton
        width: 27
        height: 27
        padding: 0
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 18
        anchors.topMargin: 18
        z: 10
        iconWidth: 14
        iconHeight: 14
        source: "qrc:/image/close.svg"
        Accessible.name: "message_btn_close"
        onClicked: root.close()
    }
}
