import QtQuick 2.15
import "BasicComponent"

// Title bar: logo, drag area and the window buttons.
Rectangle {
    id: root
    color: "#1F1F1F"

    property alias titleItem: dragArea
    property alias minButton: minButton
    property alias maxButton: maxButton
    property alias closeButton: closeButton

    Image {
        id: logo
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 180
        height: 36
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        sourceSize: Qt.size(360, 72)
        source: "qrc:/image/logo.svg"
    }

    // Pressing on this free area moves the window (the view's hit test reads it).
    Item {
        id: dragArea
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.right: minButton.left
        anchors.rightMargin: 4
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }

    IconButton {
        id: minButton
        width: 27
        height: 27
        anchors.right: maxButton.left
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/image/min_window.svg"
        iconWidth: 16
        iconHeight: 16
        padding: 0
        Accessible.name: "btn_minWindow"
        onClicked: {
            if (window.isRecording) {
                msgPopup.message = qsTr("Minimizing the window will stop recording")
                msgPopup.confirmFun = function () {
                    recording.stopRecording()
                    view.showMinimized()
                }
                msgPopup.cancleFun = msgPopup.noop
                msgPopup.open()
            } else {
                view.showMinimized()
            }
        }
    }

    IconButton {
        id: maxButton
        width: 27
        height: 27
        anchors.right: closeButton.left
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        source: view.isMax ? "qrc:/image/restore_window.svg" : "qrc:/image/max_window.svg"
        iconWidth: 16
        iconHeight: 16
        padding: 0
        Accessible.name: "btn_maxWindow"
        onClicked: view.isMax ? view.showNormal() : view.showMaximized()
    }

    IconButton {
        id: closeButton
        width: 27
        height: 27
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/image/close.svg"
        iconWidth: 16
        iconHeight: 16
        padding: 0
        Accessible.name: "btn_closeWindow"
        onClicked: {
            msgPopup.message = qsTr("Are you sure to exit?")
            msgPopup.confirmFun = function () { view.close() }
            msgPopup.cancleFun = msgPopup.noop
            msgPopup.open()
        }
    }

    Component.onCompleted: {
        if (typeof view !== "undefined" && view)
            view.setTitleItem(dragArea)
    }
}
