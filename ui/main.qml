import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.settings 1.1
import Controller 1.0
import Recording 1.0
import Temperature 1.0
import "BasicComponent"
import "ZoComponent"

ZoShadowRectangle {
    id: window
    color: "#1D1D1D"
    shadowColor: Qt.rgba(0, 0, 0, 0.5)
    verticalOffset: 4

    property int currentLanguageIndex: 1
    property alias tempUnitIndex: controller.envParams.envTempUnit
    readonly property string tempUnitString: tempUnitIndex === 1 ? "°F" : (tempUnitIndex === 2 ? "K" : "°C")
    property alias envParams: controller.envParams
    property alias isStreaming: controller.isStreaming
    property alias isConnected: controller.isConnected
    property alias paletteColor: controller.paletteColor
    property alias fusionMode: controller.fusionMode
    property alias deviceInfoMap: controller.deviceInfoMap
    property alias connectedDevice: controller.connectedDevice
    property alias rotationAngle: controller.rotate
    property alias flip: controller.flip
    property alias isRecording: recording.isRecording
    property alias tempItems: temperature.tempItems
    property bool isDoubleInterface: false
    property int shapeType: 0   // DataType.ShapeNone
    property int wipeType: 0    // DataType.WipeNone
    property bool enableGlobal: false
    property string softVersion: "develop"
    // The shown camera's or photo's device record, with its model's display rules.
    property var raphoDeviceInfo: controller.deviceInfo
    property var raphoFileInfo: ({ fileSize: "", fileModified: "" })
    property string openedPhotoFolder: ""
    // The model shows low temperatures as a limit and the camera is in low gain.
    readonly property bool isW5: raphoDeviceInfo.lowGainFloor > 0 && controller.cameraGain === 0
    property int australiaMessageBox: 0
    property bool eraserMessageBox: true
    // Base address of the update service; empty: update checks fail as unreachable.
    property string updateServiceUrl: ""

    // A click outside any text field ends its editing.
    MouseArea {
        anchors.fill: parent
        z: -1
        onPressed: {
            window.forceActiveFocus()
            mouse.accepted = false
        }
    }

    QmlGlobal { id: global }

    Controller {
        id: controller
        recording: recording
        temperature: temperature
        openglRender: openglModule.openglRender
        appVersion: window.softVersion
    }
    Recording { id: recording }
    Temperature {
        id: temperature
        gain: controller.cameraGain
        envParams: controller.envParams
    }

    Connections {
        target: controller
        function onDeviceInfoMapChanged() {
            var map = controller.deviceInfoMap
            for (var name in map)
                global.welcomePopup(map[name].productName, map[name].sn)
        }
        function onIsConnectedChanged() {
            if (controller.isConnected) {
                centralModule.resetView(false)
                toast.show(qsTr("Connect:") + controller.connectedDevice, 2000)
            } else {
                centralModule.busyIndicatorVisible = false
                if (centralModule.displayMode !== BasicData.DisplayPhoto)
                    centralModule.imageSource = ""
                toast.show(qsTr("Disconnect"), 2000)
            }
        }
        // A connection or stream start that failed ends the wait as well.
        function onStreamStartFailed() {
            centralModule.busyIndicatorVisible = false
        }
        function onIsStreamingChanged() {
            centralModule.busyIndicatorVisible = false
            toast.show(controller.isStreaming ? qsTr("Start Playing") : qsTr("Stop Playing"), 1500)
        }
        function onFrameSizeChanged(width, height, vlWidth, vlHeight, isDouble) {
            global.tempResolute = [width, height]
            window.isDoubleInterface = isDouble
            global.vlImageResolute = isDouble ? [vlWidth, vlHeight] : [width, height]
            global.vlTempImageRate = isDouble ? [vlWidth / width, vlHeight / height] : [1, 1]
        }
        function onQmlRefreshImage() {
            // A frame drawn just before its camera stopped or was lost does not come back on screen.
            if (!controller.isStreaming && !controller.isRapho)
                return
            centralModule.imageSource = "image://ImageProvider/main/" + Math.random()
        }
        function onFileNameChanged(name, info) {
            window.raphoFileInfo = info
        }
        function onDeviceInfoChanged() {
            window.raphoDeviceInfo = controller.deviceInfo
        }
        function onConnectedDeviceChanged() {
            window.wipeType = 0
            centralModule.zoomToFit(false)
        }
    }

    // While recording, the video's overlay follows the measurement layer.
    Connections {
        target: centralModule.canvasLayer
        function onDrawnChanged() {
            if (window.isRecording)
                global.grabRecordingOverlay()
        }
    }

    Connections {
        target: recording
        function onIsRecordingChanged(recordingNow, message) {
            if (recordingNow) {
                global.grabRecordingOverlay()
                toast.show(qsTr("Start Recording") + " " + controller.connectedDevice, 2000)
            } else {
                toast.show(qsTr("Stop Recording") + " " + (message === undefined ? "" : message), 3000)
            }
        }
        // A photo was saved.
        function onQmlRefreshImage() { thumbnail.startAnimation() }
    }

    TopMenu {
        id: topMenu
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 60
    }
    Rectangle {
        id: topDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topMenu.bottom
        height: 3
        color: "black"
    }

    CentralModule {
        id: centralModule
        anchors.top: topDivider.bottom
        anchors.bottom: bottomDivider.top
        x: leftMenu.opened ? leftMenu.x + leftMenu.width : 0
        width: (rightMenu.contentVisible ? rightMenu.x : window.width) - x
        // The sub-menu strip lies over the centre's bottom while it shows.
        bottomInset: displaySubMenu.visible ? displaySubMenu.height : 0
        // The measurement panel's collapsed strip lies over the centre's right edge.
        rightInset: rightMenu.contentVisible ? 0 : rightMenu.width
    }

    RightMenu {
        id: rightMenu
        anchors.right: parent.right
        anchors.top: topDivider.bottom
        anchors.bottom: bottomDivider.top
        z: 1
    }

    Rectangle {
        id: bottomDivider
        x: bottomMenu.x
        width: bottomMenu.width
        anchors.bottom: bottomMenu.top
        height: 3
        color: "black"
    }
    BottomMenu {
        id: bottomMenu
        x: leftMenu.x + leftMenu.width
        width: window.width - x
        anchors.bottom: parent.bottom
        height: 70
    }
    DisplaySubMenu {
        id: displaySubMenu
        x: bottomMenu.x
        width: bottomMenu.width - (rightMenu.contentVisible ? rightMenu.width : 0)
        height: 65
        anchors.bottom: bottomDivider.top
        z: 2
        visible: (pageIndex >= 0 && centralModule.displayMode !== BasicData.DisplayVideo)
                 || centralModule.displayMode === BasicData.DisplayReport || window.isRecording
        pageIndex: bottomMenu.menuPageIndex
        Accessible.name: "sub_menu_strip"
    }

    LeftMenu {
        id: leftMenu
        anchors.top: topDivider.bottom
        anchors.bottom: parent.bottom
        x: opened ? 0 : -(panelWidth - collapsedStrip)
        z: 3
    }

    Settings {
        id: settings
        fileName: (typeof appConfigPath !== "undefined" ? appConfigPath : "") + "settings.ini"
        property alias capturePath: recording.capturePath
        property alias currentLanguage: window.currentLanguageIndex
        property alias australiaMessageBox: window.australiaMessageBox
        property alias eraserMessageBox: window.eraserMessageBox
        property alias irEraserEnable: controller.irEraserEnable
        property alias rgbEraserEnable: controller.rgbEraserEnable
        property alias updateServiceUrl: window.updateServiceUrl

        Component.onCompleted: {
            if (typeof language !== "undefined" && language)
                language.setLanguage(window.currentLanguageIndex)
        }
    }

    Thumbnail {
        id: thumbnail
        picture: centralModule.displayImage
        z: 900
    }

    // The 3-D view, created hidden over the centre area; no control of the screens shows it.
    OpenglModule {
        id: openglModule
        x: (typeof view !== "undefined" && view ? view.x : 0) + centralModule.x
        y: (typeof view !== "undefined" && view ? view.y : 0) + centralModule.y
        width: centralModule.width
        height: centralModule.height
    }

    ZoMessageBox { id: msgPopup }

    ZoToast {
        id: toast
        z: 1000
    }
}
