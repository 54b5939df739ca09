import QtQuick 2.15
import QtQuick.Controls 2.15
import "../BasicComponent"

// Modal message box. Callers set `message` and the actions, then open it. `message` is rich
// text: callers pass every value they insert into it through escapeText() so a file name, product
// name or error text is shown as written and cannot bring markup of its own.
Popup {
    id: root

    property string message: ""
    property var confirmFun: noop
    property var cancleFun: noop
    property var closeFun: noop
    property alias btnConfirm: confirmButton
    property alias btnCancle: cancelButton
    property alias btnClose: closeButton

    readonly property bool bottomButtonsVisible: confirmButton.visible || cancelButton.visible

    function noop() {}

    function escapeText(value) {
        return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                            .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
    }

    // Runs one action after closing the box, so the action may open the box again for a
    // follow-up question without that box being closed behind it.
    function runAndClose(fun) {
        close()
        if (typeof fun === "function")
            fun()
    }

    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    leftPadding: 20
    rightPadding: 20
    topPadding: closeButton.visible ? closeButton.height : 0
    bottomPadding: bottomButtonsVisible ? confirmButton.height + 15 : 0

    // An action set for one box must never run from a later one that sets none.
    onAboutToHide: {
        confirmFun = noop
        cancleFun = noop
        closeFun = noop
    }

    TextMetrics {
        id: natural
        font: messageText.font
        text: messageText.text
    }

    contentItem: Item {
        implicitWidth: natural.width < 250 ? 300 : (natural.width > 400 ? 400 : natural.width + 50)
        implicitHeight: messageText.implicitHeight + 80
        Text {
            id: messageText
            anchors.centerIn: parent
            width: parent.width
            text: root.message
            textFormat: Text.RichText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: global.titleFont
            color: "#CCCCCC"
        }
    }

    background: ZoShadowRectangle {
        radius: 10
        isDropShadow: true
        shadowColor: "grey"
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter("#333333", 1.25) }
            GradientStop { position: 1.0; color: "#333333" }
        }

        IconButton {
            id: closeButton
            visible: false
            width: 35
            height: 35
            anchors.top: parent.top
            anchors.right: parent.right
            source: "qrc:/image/close.svg"
            iconWidth: 16
            iconHeight: 16
            Accessible.name: "message_btn_close"
            onClicked: root.runAndClose(root.closeFun)
        }

        Row {
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 15
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 30
            IconButton {
                id: cancelButton
                visible: confirmButton.visible
                width: 110
                height: 40
                radius: 20
                text: qsTr("Cancel")
                backgroundColor: "#4C4C4C"
                isGradient: true
                Accessible.name: "message_btn_cancle"
                onClicked: root.runAndClose(root.cancleFun)
            }
            IconButton {
                id: confirmButton
                width: 110
                height: 40
                radius: 20
                text: qsTr("Confirm")
                textColor: "black"
                backgroundColor: "#F8B616"
                isGradient: true
                Accessible.name: "message_btn_confirm"
                onClicked: root.runAndClose(root.confirmFun)
            }
        }
    }
}
