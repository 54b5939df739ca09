import QtQuick 2.15
import QtQuick.Controls 2.15
import "BasicComponent"
import "ZoComponent"

// Left panel: the "Camera" and "Photos" tabs with the device list or the album, and the gear
// button with the settings menu at its foot.
Rectangle {
    id: root
    color: "#1D1D1D"

    property int showMode: BasicData.ShowCamera
    property alias album: album
    property bool opened: true
    property var albumFolderModel: null
    property alias contentArea: contentArea
    property alias footArea: footArea
    property alias deviceList: deviceList
    property alias settingMenu: settingMenu
    property alias envSetting: envSetting
    property alias driverBox: driverBox
    property alias aboutBox: aboutBox
    property alias folderDialog: folderDialog

    readonly property int panelWidth: 240
    readonly property int collapsedStrip: 20

    width: panelWidth

    function urlToLocalPath(url) { return global.urlToLocalPath(url) }
    function pathToUrl(path) { return global.pathToUrl(path) }

    // Opens an album entry: a photo in the picture view, a video in the player. A stream is
    // disconnected first; changed measurements of a shown photo are offered for saving.
    function openAlbumFile(name) {
        if (centralModule.busyIndicatorVisible || name === "")
            return
        var photo = name.endsWith("jpg")
        deviceList.saveGuard(function () {
            if (window.isStreaming)
                controller.disConnectDevice()
            root.showMode = BasicData.ShowAlbum
            var path = recording.capturePath + "/" + name
            if (photo) {
                centralModule.displayMode = BasicData.DisplayPhoto
                global.openPhoto(path)
            } else {
                centralModule.displayMode = BasicData.DisplayVideo
                centralModule.videoSource = path
            }
        }, photo)
    }

    Item {
        id: contentArea
        visible: root.opened
        anchors.left: parent.left
        anchors.right: rightLine.left
        anchors.top: parent.top
        anchors.bottom: footLine.top

        // Tab pill.
        Rectangle {
            id: tabs
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 205
            height: 36
            radius: 18
            color: Qt.rgba(15 / 255, 14 / 255, 14 / 255, 0.3)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.26)
            Row {
                anchors.fill: parent
                Repeater {
                    model: [
                        { mode: BasicData.ShowCamera, text: qsTr("Camera"), icon: "camera", name: "btn_camera" },
                        { mode: BasicData.ShowAlbum, text: qsTr("Photos"), icon: "album", name: "btn_album" }
                    ]
                    delegate: Rectangle {
                        readonly property bool active: root.showMode === modelData.mode
                        width: tabs.width / 2
                        height: tabs.height
                        radius: 18
                        color: active ? (tabArea.containsMouse ? "#f9d050" : global.accentColor) : "transparent"
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                        Row {
                            anchors.centerIn: parent
                            spacing: 4
                            Image {
                                visible: parent.parent.active
                                width: 16
                                height: 16
                                sourceSize: Qt.size(32, 32)
                                anchors.verticalCenter: parent.verticalCenter
                                source: "qrc:/image/" + modelData.icon + "_l.svg"
                            }
                            Text {
                                text: modelData.text
                                color: parent.parent.active ? "black" : "white"
                                font: global.buttonFont
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        MouseArea {
                            id: tabArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.showMode = modelData.mode
                        }
                    }
                }
            }
        }

        ZoDeviceInfo {
            id: deviceList
            visible: root.showMode === BasicData.ShowCamera
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: tabs.bottom
            anchors.bottom: parent.bottom
        }

        // Photos tab: the bar with the folder choice; the album fills the rest.
        Item {
            id: albumArea
            visible: root.showMode === BasicData.ShowAlbum
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: tabs.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            Item {
                id: albumBar
                width: parent.width
                height: 45
                IconButton {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    width: 110
                    height: 45
                    radius: 8
                    backgroundColor: "#303030"
                    source: "qrc:/image/folder.svg"
                    iconWidth: 18
                    iconHeight: 18
                    text: qsTr("Open")
                    Accessible.name: "btn_album_open"
                    onClicked: folderDialog.openAt(recording.capturePath)
                }
            }
            ZoAlbum {
                id: album
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: albumBar.bottom
                anchors.bottom: parent.bottom
            }
        }
    }

    ZoFileDialog {
        id: folderDialog
        title: qsTr("Open Folder")
        selectFolder: true
        onChosen: recording.capturePath = path
    }

    Rectangle {
        id: footLine
        visible: root.opened
        anchors.left: parent.left
        anchors.right: rightLine.left
        anchors.bottom: footArea.top
        height: 3
        color: "black"
    }
    Item {
        id: footArea
        visible: root.opened
        anchors.left: parent.left
        anchors.right: rightLine.left
        anchors.bottom: parent.bottom
        height: 40

        Rectangle {
            id: gearButton
            anchors.fill: parent
            color: settingMenu.visible ? "#110F08" : "#1D1D1D"
            Accessible.role: Accessible.Button
            Accessible.name: "btn_basicSetting"
            Image {
                anchors.centerIn: parent
                width: 22
                height: 22
                sourceSize: Qt.size(44, 44)
                source: "qrc:/image/setting.svg"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: settingMenu.visible ? settingMenu.close() : settingMenu.open()
            }
        }
    }

    // Just above the gear button. Bound to its height, not placed once from it: after a language
    // switch the menu only takes its new height while it opens.
    ZoSettingMenu {
        id: settingMenu
        parent: gearButton
        y: -height
        onEnvSettingRequested: envSetting.open()
        onDriverRequested: driverBox.open()
        onAboutRequested: aboutBox.open()
    }

    EnvSetting {
        id: envSetting
    }

    // Driver box: the driver tool page, sized by its camera rows.
    ZoFramedBox {
        id: driverBox
        onOpened: driverLoader.active = true
        width: 380
        height: 170 + 50 * (driverLoader.item && driverLoader.item.deviceCount !== undefined ? driverLoader.item.deviceCount : 0)
        Text {
            visible: driverLoader.status !== Loader.Ready
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            text: qsTr("Driver")
            color: "white"
            font.pixelSize: 24
        }
        Loader {
            id: driverLoader
            anchors.fill: parent
            // Loaded at the first opening and kept: a check still running when the box closes is
            // the one a reopened box shows, not a second one.
            active: false
            source: "qrc:/ui/ZoComponent/DriverInstallTool.qml"
        }
    }

    // About box: the logo above the program's update page.
    ZoFramedBox {
        id: aboutBox
        width: 420
        height: 160 + (aboutLoader.item ? aboutLoader.item.implicitHeight : 40)
        Column {
            anchors.fill: parent
            anchors.margins: 30
            spacing: 16
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 220
                height: 44
                fillMode: Image.PreserveAspectFit
                sourceSize: Qt.size(440, 88)
                source: "qrc:/image/logo.svg"
            }
            Text {
                visible: aboutLoader.status !== Loader.Ready
                anchors.horizontalCenter: parent.horizontalCenter
                text: window.softVersion
                color: global.textColor
                font: global.contentFont
            }
            Loader {
                id: aboutLoader
                width: parent.width
                active: aboutBox.opened
                source: "qrc:/ui/ZoComponent/UpgradePage.qml"
                onLoaded: {
                    item.projectName = "w6viewer"
                    item.productName = ""
                    item.currentVersion = [window.softVersion]
                }
            }
        }
    }

    // Collapse button on the right edge; a collapsed panel leaves a 20 px strip.
    Rectangle {
        id: collapseButton
        width: 18
        height: 50
        anchors.right: rightLine.left
        anchors.verticalCenter: parent.verticalCenter
        color: "#131313"
        z: 1
        Image {
            anchors.centerIn: parent
            width: 14
            height: 14
            sourceSize: Qt.size(28, 28)
            source: root.opened ? "qrc:/image/arrow_left.svg" : "qrc:/image/arrow_right.svg"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.opened = !root.opened
        }
    }
    Rectangle {
        id: rightLine
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 3
        color: "black"
    }
}
