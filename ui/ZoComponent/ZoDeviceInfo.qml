import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml 2.15
import DeviceListModel 1.0
import "../BasicComponent"
import ".."

// The list of detected cameras: one card per device with its state, a Start/Stop button, a
// context menu and the device information box. Connecting is guarded by the save question.
Item {
    id: root

    property alias selectedDevice: deviceModel.selected
    readonly property var selectedDeviceInfo: deviceModel.selectedInfo
    readonly property bool selectedDevicePresent: deviceModel.selectedPresent
    readonly property var deviceNames: deviceModel.names
    property alias deviceMenu: deviceMenu
    property alias deviceBox: deviceBox
    property alias listView: listView
    property alias emptyLabel: emptyLabel

    // The cards, their order and their connection state.
    DeviceListModel {
        id: deviceModel
        devices: window.deviceInfoMap
        connection: controller
    }

    // What a card shows for a device in this state.
    function cardLook(connected, streaming) {
        return {
            connected: connected,
            streaming: streaming,
            dotColor: connected ? global.accentColor : "#A9A9A9",
            statusText: connected ? qsTr("Connected·") : qsTr("Unconnected·"),
            buttonText: streaming ? qsTr("Stop") : qsTr("Start")
        }
    }
    function cardState(name) { return cardLook(deviceModel.isConnected(name), deviceModel.isStreaming(name)) }

    // Whether an item of the device menu acts, for the device.
    function menuItemActive(item, name) { return deviceModel.actionAllowed(item, name) }

    // Before connecting: offer to save an opened photo's changed measurements, else clear it.
    // With keepPicture the shown picture stays until the action replaces it (opening another
    // photo, which may fail and must then leave the shown one as it was).
    function saveGuard(action, keepPicture) {
        var proceed = function () {
            if (!keepPicture)
                centralModule.imageSource = ""
            action()
        }
        if (temperature.isChanged) {
            msgPopup.message = qsTr("Save the changes?")
            msgPopup.confirmFun = function () { global.savePicture(proceed) }
            msgPopup.cancleFun = proceed
            msgPopup.open()
        } else {
            proceed()
        }
    }

    function connectAndStream(name) {
        saveGuard(function () {
            centralModule.busyIndicatorVisible = true
            centralModule.displayMode = BasicData.DisplayStream
            controller.connectAndStream(name)
        })
    }

    function startStreaming() {
        centralModule.busyIndicatorVisible = true
        centralModule.displayMode = BasicData.DisplayStream
        controller.startStreaming()
    }

    // The card's Start/Stop button.
    function startStop(name) {
        selectedDevice = name
        var state = cardState(name)
        if (state.streaming) {
            controller.stopStreaming()
        } else if (!window.isConnected) {
            connectAndStream(name)
        } else if (state.connected) {
            startStreaming()
        }
    }

    function doubleClicked(name) {
        selectedDevice = name
        if (!window.isConnected)
            connectAndStream(name)
        else if (cardState(name).connected)
            controller.disConnectDevice()
    }

    function menuAction(item) {
        var name = selectedDevice
        if (!menuItemActive(item, name))
            return
        switch (item) {
        case "connect":
            saveGuard(function () {
                centralModule.displayMode = BasicData.DisplayStream
                controller.connectDevice(name)
            })
            break
        case "start":
            startStreaming()
            break
        case "stop":
            centralModule.displayMode = BasicData.DisplayStream
            controller.stopStreaming()
            break
        case "disconnect":
            controller.disConnectDevice()
            break
        case "info":
            deviceBox.open()
            break
        }
    }

    Label {
        id: emptyLabel
        anchors.horizontalCenter: parent.horizontalCenter
        y: 60
        visible: root.deviceNames.length === 0
        text: qsTr("No device detected")
        color: global.textColor
        font: global.contentFont
    }

    ListView {
        id: listView
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 20
        clip: true
        spacing: 12
        model: deviceModel
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: card
            readonly property string deviceName: model.deviceName
            readonly property var info: model.info
            readonly property var state: root.cardLook(model.connected, model.streaming)
            width: listView.width
            height: Math.max(190, cardColumn.implicitHeight + 24)
            radius: 12
            color: "#2D2D2D"
            border.width: 1
            border.color: root.selectedDevice === deviceName ? "#60F8B616" : "#30FFFFFF"
            Accessible.role: Accessible.Button
            Accessible.name: "btn_device" + index

            // Shadow offset by 2 px.
            Rectangle {
                z: -1
                x: 2
                y: 2
                width: parent.width
                height: parent.height
                radius: parent.radius
                color: "#0D0D0D"
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressed: root.selectedDevice = card.deviceName
                onClicked: {
                    if (mouse.button === Qt.RightButton)
                        deviceMenu.popup()
                }
                onDoubleClicked: {
                    if (mouse.button === Qt.LeftButton)
                        root.doubleClicked(card.deviceName)
                }
            }

            Column {
                id: cardColumn
                anchors.fill: parent
                anchors.margins: 12
                spacing: 10

                Item {
                    width: parent.width
                    height: 22
                    Rectangle {
                        id: dot
                        width: 8
                        height: 8
                        radius: 4
                        anchors.verticalCenter: parent.verticalCenter
                        color: card.state.dotColor
                    }
                    Text {
                        anchors.left: dot.right
                        anchors.leftMargin: 6
                        anchors.right: infoIcon.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.state.statusText + card.info.productName
                        textFormat: Text.PlainText // the product name comes from the device
                        color: "white"
                        elide: Text.ElideRight
                        font: global.textFont
                    }
                    IconButton {
                        id: infoIcon
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 22
                        padding: 0
                        iconWidth: 16
                        iconHeight: 16
                        source: "qrc:/image/info.svg"
                        tipText: qsTr("Product:") + card.info.productName + "\r\n" + "PID: " + card.info.pid
                                 + "\r\n" + "VID: " + card.info.vid
                        onClicked: {
                            root.selectedDevice = card.deviceName
                            deviceBox.open()
                        }
                    }
                }
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 90
                    width: parent.width * 0.75
                    fillMode: Image.PreserveAspectFit
                    sourceSize: Qt.size(width * 2, height * 2)
                    source: "qrc:/image/camera_picture.svg"
                }
                Rectangle {
                    id: startButton
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 120
                    height: 34
                    radius: height / 2
                    color: startArea.containsMouse ? Qt.darker(global.accentColor, 1.15) : global.accentColor
                    Accessible.role: Accessible.Button
                    Accessible.name: "btn_device_start" + index
                    Text {
                        anchors.centerIn: parent
                        text: card.state.buttonText
                        color: "black"
                        font: global.buttonFont
                    }
                    MouseArea {
                        id: startArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: root.startStop(card.deviceName)
                    }
                }
            }
        }
    }

    ZoMenu {
        id: deviceMenu
        backgroundColor: "#1D1D1D"
        font.pixelSize: 14
        ZoMenuItem {
            text: qsTr("Connect")
            height: 35
            clickAbled: deviceModel.selectedActions.connect
            onTriggered: root.menuAction("connect")
        }
        ZoMenuItem {
            text: qsTr("Start")
            height: 35
            clickAbled: deviceModel.selectedActions.start
            onTriggered: root.menuAction("start")
        }
        ZoMenuItem {
            text: qsTr("Stop")
            height: 35
            clickAbled: deviceModel.selectedActions.stop
            onTriggered: root.menuAction("stop")
        }
        ZoMenuItem {
            text: qsTr("DisConnect")
            height: 35
            clickAbled: deviceModel.selectedActions.disconnect
            onTriggered: root.menuAction("disconnect")
        }
        ZoMenuItem {
            text: qsTr("Device Info")
            height: 35
            onTriggered: root.menuAction("info")
        }
    }

    // Device information box, with the firmware update page of the selected device.
    ZoFramedBox {
        id: deviceBox
        width: 420
        height: 300 + (upgradeLoader.item ? upgradeLoader.item.implicitHeight : 0)
        closeButton.enabled: !controller.isFwUprading

        Column {
            anchors.fill: parent
            anchors.margins: 30
            spacing: 12
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 180
                height: 36
                fillMode: Image.PreserveAspectFit
                sourceSize: Qt.size(360, 72)
                source: "qrc:/image/logo.svg"
            }
            Column {
                width: parent.width
                spacing: 6
                Repeater {
                    model: [["Product Name", "productName"], ["Pid", "pid"], ["Vid", "vid"], ["PN", "pn"], ["SN", "sn"]]
                    delegate: Item {
                        width: parent.width
                        height: 22
                        Text {
                            text: modelData[0]
                            color: global.textColor
                            font: global.contentFont
                        }
                        Text {
                            anchors.right: parent.right
                            text: String(root.selectedDeviceInfo[modelData[1]])
                            color: "white"
                            font: global.contentFont
                        }
                    }
                }
            }
            Loader {
                id: upgradeLoader
                width: parent.width
                active: deviceBox.opened
                enabled: window.isConnected && root.selectedDevice === window.connectedDevice
                source: "UpgradePage.qml"
                onLoaded: item.projectName = "fw"
            }
            // The page follows the selected camera's record: after an update the camera is found
            // again with its new versions. While it is away (restarting) the last ones stay.
            Binding {
                target: upgradeLoader.item
                property: "productName"
                value: root.selectedDeviceInfo.productName
                when: upgradeLoader.item !== null && root.selectedDevicePresent
                restoreMode: Binding.RestoreNone
            }
            Binding {
                target: upgradeLoader.item
                property: "currentVersion"
                value: [root.selectedDeviceInfo.fw, root.selectedDeviceInfo.sysVersion]
                when: upgradeLoader.item !== null && root.selectedDevicePresent
                restoreMode: Binding.RestoreNone
            }
        }
    }
}
