import QtQuick 2.15
import QtQuick.Controls 2.15
import DriverManager 1.0
import "../BasicComponent"

// The driver page of the gear menu's "Driver" box: each camera function the driver check found,
// the driver bound to it, and the way to the driver installer. The box sizes itself from
// `deviceCount` (170 + 50 per row).
//
// Accessible names: "btn_install_driver" followed by the row index, "btn_refresh_devices".
Item {
    id: root

    property alias driverManager: driverManager
    readonly property var rows: driverManager.deviceItems
    readonly property int deviceCount: rows.length
    readonly property bool checking: driverManager.busy
    property alias message: pageMessage

    // The check runs off the GUI thread; a request while one runs is answered by that one.
    DriverManager { id: driverManager }

    onVisibleChanged: if (visible) driverManager.enumAllDevice()
    Component.onCompleted: if (visible) driverManager.enumAllDevice()

    function installerMessage() {
        return Qt.platform.os === "windows"
                ? qsTr("Run driver_install.exe as administrator to install driver")
                : qsTr("Run install-udev-rule.sh as administrator to install driver")
    }

    Text {
        id: title
        anchors.horizontalCenter: parent.horizontalCenter
        y: 20
        text: qsTr("Driver")
        color: "white"
        font.family: global.fontFamily
        font.pixelSize: 24
    }

    Rectangle {
        id: table
        visible: root.deviceCount > 0
        x: 20
        y: 70
        width: parent.width - 40
        height: 50 * root.deviceCount
        radius: 10
        color: "#1D1D1D"
        border.width: 1
        border.color: "grey"

        Column {
            anchors.fill: parent
            Repeater {
                id: rowRepeater
                model: root.rows
                delegate: Item {
                    id: row
                    readonly property bool bound: modelData.driverName !== ""
                    readonly property real unit: table.width / 7
                    width: table.width
                    height: 50

                    Text {
                        x: 10
                        width: row.unit * 2 - 10
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.displayName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: global.contentFont
                        color: "#CCCCCC"
                    }
                    Text {
                        x: row.unit * 2
                        width: row.unit * 2
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        // The name comes from the driver tool's output: shown as written, never as markup.
                        text: row.bound ? modelData.driverName : qsTr("Not Installed")
                        textFormat: Text.PlainText
                        // Two lines, broken between words; only a name with no room even so is
                        // broken inside a word, and one longer than two lines is elided.
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: global.textFont
                        color: "#CCCCCC"
                    }
                    IconButton {
                        x: row.unit * 4 + (row.unit * 3 - width) / 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(row.unit * 3 - 10, 130)
                        height: 34
                        radius: height / 2
                        text: qsTr("Install Driver")
                        textColor: row.bound ? "#CCCCCC" : "black"
                        backgroundColor: row.bound ? "#555555" : global.accentColor
                        isGradient: true
                        enabled: !row.bound
                        Accessible.name: "btn_install_driver" + index
                        onClicked: {
                            driverManager.installDriver("")
                            pageMessage.message = pageMessage.escapeText(root.installerMessage())
                            pageMessage.confirmFun = pageMessage.noop
                            pageMessage.cancleFun = pageMessage.noop
                            pageMessage.open()
                        }
                    }
                    Rectangle {
                        visible: index < root.deviceCount - 1
                        anchors.bottom: parent.bottom
                        x: 10
                        width: parent.width - 20
                        height: 1
                        color: "grey"
                    }
                }
            }
        }
    }

    IconButton {
        id: refreshButton
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.deviceCount > 0 ? table.y + table.height + 20 : (parent.height - height) / 2
        width: 160
        height: 40
        radius: 20
        text: qsTr("Refresh Devices")
        textColor: "black"
        backgroundColor: global.accentColor
        isGradient: true
        enabled: !root.checking
        Accessible.name: "btn_refresh_devices"
        onClicked: driverManager.enumAllDevice()
    }

    BusyIndicator {
        visible: root.checking
        width: 40
        height: 40
        anchors.centerIn: undefined
        anchors.verticalCenter: title.verticalCenter
        anchors.left: title.right
        anchors.leftMargin: 12
    }

    ZoMessageBox {
        id: pageMessage
        parent: Overlay.overlay
    }
}
