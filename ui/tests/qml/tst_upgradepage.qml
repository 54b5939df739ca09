import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui"
import "qrc:/ui/BasicComponent"
import "qrc:/ui/ZoComponent"

// The update page against a recording stand-in for the Controller: progress texts, service
// addresses, reply handling and what the button hands on.
Item {
    id: window
    width: 800
    height: 600

    // What the page and the global helpers read from the main screen by scope.
    property bool isStreaming: false
    property string updateServiceUrl: ""
    property int flip: 0
    property int tempUnitIndex: 0

    QmlGlobal { id: global }
    ZoMessageBox { id: msgPopup }

    QtObject {
        id: controller
        property bool isFwUprading: false
        property var calls: []
        signal downloadProcess(real received, real total)
        signal downloadFinished(string fileName)
        function upgradeFW(fw, cfg, fwSha, cfgSha) { calls = calls.concat([["fw", fw, cfg, fwSha, cfgSha]]) }
        function upgradeApp(url, sha, signature) { calls = calls.concat([["app", url, sha, signature]]) }
    }

    UpgradePage {
        id: page
        width: 400
    }

    // UpdateQuery's answers, as the page receives them.
    function reply(version, url, sha, signature) {
        return { outcome: "offered", reason: "", version: version, description: "<b>notes</b>",
                 downloadUrl: url, sha256: sha || "", signature: signature || "" }
    }
    function failed() { return { outcome: "failed", reason: "" } }
    function refused(reason) { return { outcome: "refused", reason: reason } }

    TestCase {
        name: "UpgradePage"
        when: windowShown

        function init() {
            msgPopup.close()
            controller.calls = []
            controller.isFwUprading = false
            window.isStreaming = false
            window.updateServiceUrl = ""
            page.reset()
        }

        function programPage(current) {
            page.projectName = "w6viewer"
            page.productName = ""
            page.currentVersion = [current]
        }

        function test_progressText_data() {
            return [
                { tag: "1 MiB in KB", received: 1048576, total: 1048576, text: "1024.00/1024.00KB", rate: 1 },
                { tag: "1 MiB + 1 in MB", received: 0, total: 1048577, text: "0.00/1.00MB", rate: 0 },
                { tag: "1 KiB in bytes", received: 512, total: 1024, text: "512/1024B", rate: 0.5 },
                { tag: "above 1 KiB", received: 1000, total: 2048, text: "0.98/2.00KB", rate: 1000 / 2048 },
                { tag: "unknown total", received: 5000, total: -1, text: "4.88KB", rate: 0 },
                { tag: "zero total", received: 3 * 1048576, total: 0, text: "3.00MB", rate: 0 },
                { tag: "nothing", received: 0, total: 0, text: "0B", rate: 0 },
                // Beyond 32 bits: 5 GiB
                { tag: "large", received: 5368709120, total: 5368709120, text: "5120.00/5120.00MB", rate: 1 },
            ]
        }
        function test_progressText(data) {
            controller.downloadProcess(data.received, data.total)
            compare(page.processingStr, data.text)
            compare(page.processedRate, data.rate)
            controller.downloadFinished("fw.bin")
            compare(page.processingStr, "0/0B")
            compare(page.processedRate, 0)
        }

        function test_failedWriteEndShowsNoSize() {
            controller.downloadProcess(1000, 2000)
            compare(page.processingStr, "0.98/1.95KB")
            controller.downloadProcess(-1, -1)
            compare(page.processingStr, "0/0B")
            compare(page.processedRate, 0)
        }

        function test_serviceAddress_data() {
            return [
                { tag: "program", base: "https://updates.example/api/", project: "w6viewer", product: "",
                  url: "https://updates.example/api/v/w6viewer-0.0.0.0-pc-android" },
                { tag: "firmware", base: "https://updates.example", project: "fw", product: "W5",
                  url: "https://updates.example/v/fw_w5-0.0.0.0-pc-android" },
                { tag: "configuration, encoded name", base: "http://127.0.0.1:8000", project: "systemcfg",
                  product: "W6 Max/ü?#", url: "http://127.0.0.1:8000/v/systemcfg_w6%20max%2F%C3%BC%3F%23-0.0.0.0-pc-android" },
                { tag: "no service", base: "", project: "fw", product: "W6", url: "" },
            ]
        }
        function test_serviceAddress(data) {
            window.updateServiceUrl = data.base
            page.productName = data.product
            compare(page.queryUrl(data.project), data.url)
        }

        function test_programReplies_data() {
            return [
                { tag: "newer", current: "2.1.0.2", body: reply("2.1.0.3", "https://d/setup.exe", "ab", "c2ln"),
                  latest: "2.1.0.3", download: true },
                { tag: "same", current: "2.1.0.2", body: reply("2.1.0.2", "https://d/setup.exe", "ab"),
                  latest: "2.1.0.2", download: false },
                { tag: "numeric, not text order", current: "2.1.0.9", body: reply("2.1.0.10", "https://d/s", ""),
                  latest: "2.1.0.10", download: true },
                { tag: "older", current: "2.1.0.10", body: reply("2.1.0.9", "https://d/s", ""),
                  latest: "2.1.0.9", download: false },
                { tag: "develop", current: "develop", body: reply("9.9.9.9", "https://d/s", ""),
                  latest: "9.9.9.9", download: false },
                { tag: "0.0.0.0", current: "0.0.0.0", body: reply("0.0.0.0", "https://d/s", ""),
                  latest: "0.0.0.0", download: false },
                { tag: "failed", current: "2.1.0.2", body: failed(), latest: "Not obtained", download: false },
                { tag: "refused", current: "2.1.0.2", body: refused("<too large>"), latest: "Not obtained",
                  download: false },
            ]
        }
        function test_programReplies(data) {
            programPage(data.current)
            page.handleReply("w6viewer", data.body)
            compare(findChild(page, "latestVersionText").text, data.latest)
            compare(page.hasUpgrade, data.download)
            compare(findChild(page, "upgradeButton").text, data.download ? "Download" : "Check")
            // Any failed reply, a refused one included, is kept to the program page.
            compare(msgPopup.opened || msgPopup.visible, false, "the program page shows no failure box")
            findChild(page, "upgradeButton").clicked()
            if (data.download)
                compare(controller.calls, [["app", "https://d/" + (data.tag === "newer" ? "setup.exe" : "s"),
                                            data.tag === "newer" ? "ab" : "", data.tag === "newer" ? "c2ln" : ""]])
            else
                compare(controller.calls, [])
        }

        function test_serviceTextsArePlain() {
            programPage("1.0.0.0")
            page.handleReply("w6viewer", reply("1.0.0.1", "https://d/s", ""))
            var plain = findChild(page, "latestVersionText").implicitWidth
            page.reset()
            page.handleReply("w6viewer", reply("<b>1.0.0.1</b>", "https://d/s", ""))
            verify(findChild(page, "latestVersionText").implicitWidth > plain + 20, "the tags are shown, not applied")
        }

        function test_firmwareOffline() {
            page.projectName = "fw"
            page.productName = "W6"
            page.currentVersion = ["1.2.0.0", "0.0.2.6"]
            findChild(page, "upgradeButton").clicked()
            tryCompare(page, "newVersion", ["0.0.0.0", "0.0.0.0"])
            compare(findChild(page, "latestVersionText").text, "0.0.0.0-0.0.0.0")
            compare(findChild(page, "currentVersionText").text, "1.2.0.0-0.0.2.6")
            tryCompare(msgPopup, "opened", true)
            compare(msgPopup.message, "Check update failed")
            verify(!page.hasUpgrade)
            compare(controller.calls, [])
        }

        function test_firmwareOnlyConfigurationNewer() {
            page.projectName = "fw"
            page.productName = "W6"
            page.currentVersion = ["1.2.0.0", "0.0.2.6"]
            // Both replies fed directly, without the configuration query that follows a firmware one.
            page.handleReply("systemcfg", reply("1.2.0.0", "https://d/fw.bin", "f1"))
            page.handleReply("systemcfg", reply("0.0.2.7", "https://d/cfg.bin", "c1"))
            compare(findChild(page, "latestVersionText").text, "1.2.0.0-0.0.2.7")
            verify(page.hasUpgrade)

            window.isStreaming = true
            verify(!findChild(page, "upgradeButton").enabled, "no download while streaming")
            window.isStreaming = false
            controller.isFwUprading = true
            verify(!findChild(page, "upgradeButton").enabled, "no download while a camera write runs")
            controller.isFwUprading = false
            verify(findChild(page, "upgradeButton").enabled)

            // The firmware's address goes along although its version is not newer.
            findChild(page, "upgradeButton").clicked()
            compare(controller.calls, [["fw", "https://d/fw.bin", "https://d/cfg.bin", "f1", "c1"]])
        }

        function test_firmwareReplyOfNoVersionHasNoAddress() {
            page.projectName = "fw"
            page.productName = "W6"
            page.currentVersion = ["1.2.0.0", "0.0.2.6"]
            page.handleReply("systemcfg", reply("0.0.0.0", "https://d/fw.bin", "f1"))
            page.handleReply("systemcfg", reply("0.0.2.7", "https://d/cfg.bin", "c1"))
            findChild(page, "upgradeButton").clicked()
            compare(controller.calls, [["fw", "", "https://d/cfg.bin", "", "c1"]])
        }

        function test_checkWhileStreamingAndReset() {
            programPage("1.0.0.0")
            window.isStreaming = true
            verify(findChild(page, "upgradeButton").enabled, "checking is allowed while streaming")
            page.handleReply("w6viewer", reply("1.0.0.1", "https://d/s", ""))
            controller.downloadProcess(10, 100)
            page.visible = false
            compare(page.newVersion, [])
            compare(page.processingStr, "0/0B")
            page.visible = true
            compare(findChild(page, "latestVersionText").text, "Not obtained")
        }
    }
}
