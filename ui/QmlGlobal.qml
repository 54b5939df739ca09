import QtQuick 2.15
import BasicFile 1.0

// Fonts, colours, frame geometry and helpers every screen uses (instance id `global`), and the
// router of native notices to the global message box and short notice.
Item {
    id: root
    visible: false

    // Plain file operations for scripts.
    property alias file: globalFile
    BasicFile { id: globalFile }

    // Notice types of UiInteration::signal_message.
    readonly property int sigToast: 6
    readonly property int sigCapture: 7
    readonly property int sigMessage: 8
    // Size of recorded video frames; the measurement layer is grabbed at this size for the recorder.
    readonly property size recordingFrameSize: Qt.size(768, 576)

    // Latin, Greek and Cyrillic come from DejaVu Sans; Chinese and Japanese glyphs from Droid Sans
    // Fallback and Korean ones from Nanum Gothic, which font matching picks for what DejaVu lacks.
    FontLoader { id: sansRegular; source: "qrc:/font/DejaVuSans.ttf" }
    FontLoader { id: sansBold; source: "qrc:/font/DejaVuSans-Bold.ttf" }
    FontLoader { id: cjkFallback; source: "qrc:/font/DroidSansFallbackFull.ttf" }
    FontLoader { source: "qrc:/font/NanumGothic.ttf" }
    readonly property string fontFamily: sansRegular.status === FontLoader.Ready ? sansRegular.name : "sans-serif"
    // The interface's CJK-capable family (what the system's CJK user-interface font is elsewhere):
    // Chinese and Japanese from it, Korean from Nanum Gothic through font matching.
    readonly property string cjkFontFamily: cjkFallback.status === FontLoader.Ready ? cjkFallback.name : fontFamily

    readonly property font titleFont: Qt.font({ family: fontFamily, pointSize: 14, weight: Font.Bold })
    readonly property font buttonFont: Qt.font({ family: fontFamily, pointSize: 11, weight: Font.Medium })
    readonly property font contentFont: Qt.font({ family: fontFamily, pointSize: 11, weight: Font.Normal })
    readonly property font contentBlodFont: Qt.font({ family: fontFamily, pointSize: 10, weight: Font.Bold })
    readonly property font textFont: Qt.font({ family: fontFamily, pointSize: 9, weight: Font.Normal })

    readonly property color titleColor: "#1D1D1D"
    readonly property color blackColor: "#1D1D1D"
    readonly property color baseMenuColor: "#1D1D1D"
    readonly property color topMenuColor: "#1D1D1D"
    readonly property color lightMenuColor: "#1D1D1D"
    readonly property color buttonColor: "#1D1D1D"
    readonly property color textColor: "#CCCCCC"
    readonly property color pdfColor: "black"
    readonly property color accentColor: "#F8B616"

    property var tempResolute: [256, 192]
    property var vlImageResolute: [256, 192]
    property var vlTempImageRate: [1, 1]

    readonly property string mirrorString: {
        switch (window.flip) {
        case 3: return qsTr("Vertical & Horizontal")
        case 2: return qsTr("Vertical")
        case 1: return qsTr("Horizontal")
        default: return qsTr("None")
        }
    }

    function tempUnitFromC(t) {
        switch (window.tempUnitIndex) {
        case 1: return t * 1.8 + 32
        case 2: return t + 273.15
        default: return t
        }
    }

    function tempUnitToC(t) {
        switch (window.tempUnitIndex) {
        case 1: return (t - 32) / 1.8
        case 2: return t - 273.15
        default: return t
        }
    }

    // Measurement environment fields ("dist", "ems", "hum", "ta", "tu"): the range offered in the
    // display unit, and the conversions; the two temperatures are kept in Celsius.
    function envRange(key) {
        switch (key) {
        case "dist": return [0.25, 5]
        // An emissivity of 0 would divide the reading by nothing.
        case "ems": return [0.01, 1]
        case "hum": return [0, 1]
        default: return [tempUnitFromC(-20), tempUnitFromC(60)]
        }
    }
    function isEnvTemperature(key) { return key === "ta" || key === "tu" }
    function envShown(key, value) { return isEnvTemperature(key) ? tempUnitFromC(value) : value }
    function envStored(key, value) { return isEnvTemperature(key) ? tempUnitToC(value) : value }

    // Local path of a file URL and file URL of a local path (BasicFile, on QUrl).
    function urlToLocalPath(url) { return globalFile.urlToLocalPath(String(url)) }
    function pathToUrl(path) { return globalFile.pathToUrl(String(path)) }

    // Name of a measurement item: its shape's letter (point, line, rectangle, circle) and number.
    readonly property var shapeLetters: ({ 1: "P", 2: "L", 3: "R", 4: "C" })
    function shapeName(item) { return (shapeLetters[item.shapeType] || "") + item.shapeIndex }

    // A measured temperature as shown, in the display unit with one decimal unless told otherwise;
    // A model with a low-gain floor (W5, W7) shows temperatures under it as "<" and the floor while
    // the camera is in low gain. An item not measured yet (no frame since it was made) has no value
    // and shows nothing.
    function tempText(celsius, decimals) {
        if (typeof celsius !== "number" || !isFinite(celsius))
            return ""
        if (decimals === undefined)
            decimals = 1
        var floor = window.raphoDeviceInfo.lowGainFloor
        if (window.isW5 && celsius < floor)
            return "<" + tempUnitFromC(floor).toFixed(decimals) + window.tempUnitString
        return tempUnitFromC(celsius).toFixed(decimals) + window.tempUnitString
    }

    // Saves the shown picture as a photo: an opened photo back to its own file, a live picture under
    // an automatic name in the capture folder. done(started) follows once the picture was grabbed.
    function savePicture(done) {
        var photo = controller.isRapho
        var folder = photo ? window.openedPhotoFolder : recording.capturePath
        var name = photo ? controller.connectedDevice : ""
        var grabbing = centralModule.displayImage.grabToImage(function (result) {
            var started = controller.saveOneFrame(result.image, folder, name)
            if (done)
                done(started)
        })
        // Nothing to grab (no window shown): nothing is saved, but the caller goes on.
        if (!grabbing && done)
            done(false)
    }
    // The recorder draws each shown picture into the video itself (no grab of the window per
    // frame); what the view draws over the picture, the measurement layer, changes far more
    // rarely and is grabbed at the video's size when it does, one grab at a time: a change while
    // a grab is out is grabbed again once it is answered. A grab unanswered for a second (the
    // window not drawn) no longer holds back the next; a layer not shown, or a grab refused (no
    // window shown), records no overlay rather than holding the video back.
    property real overlayGrabSince: 0
    property bool overlayStale: false
    function grabRecordingOverlay() {
        var now = Date.now()
        if (overlayGrabSince > 0 && now - overlayGrabSince < 1000) {
            overlayStale = true
            return false
        }
        overlayStale = false
        var layer = centralModule.canvasLayer
        var started = layer.visible && layer.grabToImage(function (result) {
            root.overlayGrabSince = 0
            recording.setOverlay(result.image)
            if (root.overlayStale)
                root.grabRecordingOverlay()
        }, recordingFrameSize)
        overlayGrabSince = started ? now : 0
        if (!started)
            recording.setOverlay(null)
        return started
    }
    // Opens a photo file (a path or a file URL), remembering its folder for savePicture.
    function openPhoto(path) {
        var file = urlToLocalPath(path)
        window.openedPhotoFolder = file.substring(0, file.lastIndexOf("/"))
        controller.openRphxFile(file)
    }

    function toTime(seconds) {
        var s = Math.round(seconds)
        function pad(n) { return n < 10 ? "0" + n : "" + n }
        return pad(Math.floor(s / 3600)) + ":" + pad(Math.floor((s % 3600) / 60)) + ":" + pad(s % 60)
    }

    function compareBasicVersions(first, second) {
        if (first === undefined || second === undefined)
            return -1
        var a = String(first).split(".")
        var b = String(second).split(".")
        if (a.length < 2 || b.length < 2)
            return -1
        var n = Math.max(a.length, b.length)
        for (var i = 0; i < n; ++i) {
            var x = i < a.length ? parseInt(a[i], 10) : 0
            var y = i < b.length ? parseInt(b[i], 10) : 0
            if (isNaN(x)) x = 0
            if (isNaN(y)) y = 0
            if (x > y) return 1
            if (x < y) return -1
        }
        return 0
    }

    // Makes a value safe to insert into rich text: it is shown as written.
    function escapeHtml(value) {
        return msgPopup.escapeText(value)
    }

    function showMessage(text) {
        msgPopup.message = text
        msgPopup.confirmFun = msgPopup.noop
        msgPopup.cancleFun = msgPopup.noop
        msgPopup.open()
    }

    // Once-only notice for the models sold by the partner: bit 0 for the first family, bit 1 for W7.
    function welcomePopup(productType, serialNumber) {
        var type = String(productType)
        var sn = String(serialNumber)
        var show = false
        if (type === "W6 MAX" && sn.substr(2, 5) === "00036" && (window.australiaMessageBox & 1) === 0) {
            window.australiaMessageBox |= 1
            show = true
        } else if (type === "W7" && sn.charAt(8) === "G" && Math.floor(window.australiaMessageBox / 2) === 0) {
            window.australiaMessageBox |= 2
            show = true
        }
        if (!show)
            return
        showMessage("<span style=\"font-size: 16pt \">"
                    + qsTr("Welcome to your thermal journey with the %1").arg(escapeHtml(type)) + "<br>"
                    + qsTr("This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.")
                    + "</span>")
    }

    function handleNotice(type, data) {
        switch (type) {
        case sigMessage:
            showMessage(escapeHtml(data))
            break
        case sigToast:
            toast.show(String(data), 1500)
            break
        case sigCapture:
            if (data && data[0] === true) {
                toast.show(qsTr("Save image successfully"), 2000)
                if (typeof temperature !== "undefined" && temperature)
                    temperature.isChanged = false
            } else {
                toast.show(qsTr("Save image failed"), 2000)
            }
            break
        default:
            break
        }
    }

    Connections {
        target: typeof uiinteration !== "undefined" ? uiinteration : null
        function onSignal_message(type, data) { root.handleNotice(type, data) }
    }
}
