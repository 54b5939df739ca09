import QtQuick 2.15
import UpdateQuery 1.0
import "../BasicComponent"

// Update check of the About box (the program, project "w6viewer") and of the device box (the
// camera's firmware and configuration file, project "fw"): asks the update service for the latest
// versions, offers "Download" for what is newer and shows the progress of the download and of the
// camera write. The Controller downloads and installs; the page only passes it the addresses (an
// empty one where the service offered no version) and the digests the service sent.
//
// Accessible name: "btn_upgrade".
Item {
    id: root

    property var currentVersion: []
    property string projectName: ""
    property string productName: ""
    property var newVersion: []
    property var newVersionUrl: []
    // Parallel to newVersionUrl: the service's SHA-256 of each file, empty where none came.
    property var newVersionSha256: []
    // Parallel to newVersionUrl: the base64 signature of each file (the program's installer), or "".
    property var newVersionSignature: []
    // Release notes as received: kept, not shown.
    property var newVersionDescription: []
    property real processedRate: 0
    property string processingStr: "0/0B"
    readonly property bool hasUpgrade: {
        if (newVersion.length < currentVersion.length)
            return false
        for (var i = 0; i < currentVersion.length; ++i)
            if (newVersionUrl[i] && isNewer(newVersion[i], currentVersion[i]))
                return true
        return false
    }
    readonly property bool isFirmware: projectName !== "w6viewer"
    // A check the service has not answered in this time counts as failed.
    property int checkTimeout: 15000
    // The service's base address (settings key updateServiceUrl); empty: nothing is reachable.
    property string serviceUrl: typeof window !== "undefined" && window.updateServiceUrl !== undefined
                                ? window.updateServiceUrl : ""
    readonly property bool checking: pendingProject !== ""

    // The project of the question the service has not answered yet; empty when none is open.
    property string pendingProject: ""

    implicitHeight: layout.implicitHeight

    // Numeric comparison of dotted versions; anything that is not one (such as "develop") is never
    // older than a reply.
    function isNewer(latest, current) {
        return global.compareBasicVersions(latest, current) > 0
    }

    function serviceKey(project) {
        if (project === "w6viewer")
            return project + "-0.0.0.0-pc-android"
        return project + "_" + encodeURIComponent(String(productName).toLowerCase()) + "-0.0.0.0-pc-android"
    }

    function queryUrl(project) {
        var base = String(serviceUrl).replace(/\/+$/, "")
        return base === "" ? "" : base + "/v/" + serviceKey(project)
    }

    function sizeText(bytes, scale) {
        return scale === 1 ? String(bytes) : (bytes / scale).toFixed(2)
    }

    // The unit follows the total: MB above 1 MiB, KB above 1 KiB, else bytes. Without a known
    // total only what arrived is shown, in the unit its own size picks.
    function progressText(received, total) {
        var known = total > 0
        var size = known ? total : received
        var scale = 1, unit = "B"
        if (size / 1024 / 1024 > 1) {
            scale = 1024 * 1024
            unit = "MB"
        } else if (size / 1024 > 1) {
            scale = 1024
            unit = "KB"
        }
        var text = sizeText(received, scale)
        if (known)
            text += "/" + sizeText(total, scale)
        return text + unit
    }

    function resetProgress() {
        processedRate = 0
        processingStr = "0/0B"
    }

    function dropPending() {
        pendingProject = ""
        checkTimer.stop()
        query.abort()
    }

    function reset() {
        dropPending()
        newVersion = []
        newVersionUrl = []
        newVersionSha256 = []
        newVersionSignature = []
        newVersionDescription = []
        resetProgress()
    }

    readonly property var failedReply: ({ outcome: "failed", reason: "" })

    // One query; its reply (read and checked by UpdateQuery), a failure or the time-out goes to
    // handleReply once.
    function get_if_has_upgrade(project, current) {
        dropPending()
        var url = queryUrl(project)
        if (url === "") {
            Qt.callLater(handleReply, project, failedReply)
            return
        }
        pendingProject = project
        query.get(url)
        checkTimer.restart()
    }

    // reply: UpdateQuery's answer, {outcome: "offered", "failed" or "refused", reason, version,
    // description, downloadUrl, sha256, signature}, every field text.
    function handleReply(project, reply) {
        var versions = newVersion.slice()
        var urls = newVersionUrl.slice()
        var digests = newVersionSha256.slice()
        var signatures = newVersionSignature.slice()
        var notes = newVersionDescription.slice()
        if (reply.outcome === "offered") {
            var version = reply.version
            // An address is kept for every version that sorts after the query's "0.0.0.0" as text,
            // newer than the current one or not: a firmware check passes both on together.
            var offered = version > "0.0.0.0"
            versions.push(version)
            notes.push(reply.description)
            urls.push(offered ? reply.downloadUrl : "")
            digests.push(offered ? reply.sha256 : "")
            signatures.push(offered ? reply.signature : "")
        } else {
            if (isFirmware) {
                versions.push("0.0.0.0")
                notes.push("")
                urls.push("")
                digests.push("")
                signatures.push("")
            }
            // The firmware page names the failure (and a refused reply's reason); the program page
            // keeps any failed reply to itself, refused ones included (their reason is in the log).
            if (isFirmware && reply.outcome === "refused")
                global.showMessage(global.escapeHtml(qsTr("Check update failed") + ": " + reply.reason))
            else if (isFirmware)
                global.showMessage(global.escapeHtml(qsTr("Check update failed")))
        }
        newVersionUrl = urls
        newVersionSha256 = digests
        newVersionSignature = signatures
        newVersionDescription = notes
        newVersion = versions
        if (project === "fw")
            get_if_has_upgrade("systemcfg", "0.0.0.0")
    }

    function buttonClicked() {
        if (hasUpgrade) {
            if (isFirmware)
                controller.upgradeFW(newVersionUrl[0] || "", newVersionUrl[1] || "",
                                     newVersionSha256[0] || "", newVersionSha256[1] || "")
            else
                controller.upgradeApp(newVersionUrl[0] || "", newVersionSha256[0] || "",
                                      newVersionSignature[0] || "")
            return
        }
        newVersion = []
        newVersionUrl = []
        newVersionSha256 = []
        newVersionSignature = []
        newVersionDescription = []
        get_if_has_upgrade(projectName, "0.0.0.0")
    }

    onVisibleChanged: reset()
    Component.onDestruction: dropPending()

    UpdateQuery {
        id: query
        onFinished: {
            var project = root.pendingProject
            root.pendingProject = ""
            checkTimer.stop()
            root.handleReply(project, reply)
        }
    }

    Timer {
        id: checkTimer
        interval: root.checkTimeout
        onTriggered: {
            var project = root.pendingProject
            root.dropPending()
            root.handleReply(project, root.failedReply)
        }
    }

    Connections {
        target: typeof controller !== "undefined" ? controller : null
        function onDownloadProcess(received, total) {
            // A camera write that failed ends with (-1, -1): the attempt is over, no size to show.
            if (received < 0) {
                root.resetProgress()
                return
            }
            root.processedRate = total > 0 ? Math.max(0, Math.min(1, received / total)) : 0
            root.processingStr = root.progressText(received, total)
        }
        function onDownloadFinished(fileName) { root.resetProgress() }
    }

    Column {
        id: layout
        width: parent.width
        spacing: 12

        Repeater {
            model: [[qsTr("Current Version:"), root.currentVersion.join("-")],
                    [qsTr("Latest Version:"), root.newVersion.length === 0 ? qsTr("Not obtained")
                                                                            : root.newVersion.join("-")]]
            delegate: Item {
                width: layout.width
                height: 22
                Text {
                    id: label
                    width: Math.min(implicitWidth, parent.width * 0.55)
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData[0]
                    elide: Text.ElideRight
                    color: global.textColor
                    font: global.contentFont
                }
                // Versions come from the service and the camera: shown as written.
                Text {
                    objectName: index === 0 ? "currentVersionText" : "latestVersionText"
                    anchors.left: label.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: modelData[1]
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    color: "white"
                    font: global.contentFont
                }
            }
        }

        Item {
            width: layout.width
            height: 20
            Rectangle {
                id: bar
                width: parent.width * 3 / 4
                height: 10
                anchors.verticalCenter: parent.verticalCenter
                radius: 5
                color: "#555555"
                Rectangle {
                    width: parent.width * root.processedRate
                    height: parent.height
                    radius: parent.radius
                    color: global.accentColor
                }
            }
            Text {
                anchors.left: bar.right
                anchors.leftMargin: 6
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: root.processingStr
                elide: Text.ElideLeft
                color: global.textColor
                font: global.textFont
            }
        }

        IconButton {
            id: upgradeButton
            objectName: "upgradeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 140
            height: 36
            radius: height / 2
            text: root.hasUpgrade ? qsTr("Download") : qsTr("Check")
            textColor: "black"
            backgroundColor: global.accentColor
            isGradient: true
            enabled: typeof controller !== "undefined" && !controller.isFwUprading
                     && (!root.hasUpgrade || !window.isStreaming)
            Accessible.name: "btn_upgrade"
            onClicked: root.buttonClicked()
        }
    }
}
