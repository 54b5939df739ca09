import QtQuick 2.15
import "BasicComponent"

// Bottom tool bar: four buttons that open the pages of the sub-menu strip and three actions that
// depend on the left panel's tab (camera: capture, record, shutter; photos: save, save as, report).
Rectangle {
    id: root
    color: "#1D1D1D"

    // Open page of the sub-menu strip: -1 none, 0 shapes, 1 palettes, 2 image mode, 3 display.
    property int menuPageIndex: -1
    property alias buttonRow: buttonRow
    property alias saveDialog: saveDialog

    readonly property bool cameraTab: leftMenu.showMode === BasicData.ShowCamera
    readonly property bool report: centralModule.displayMode === BasicData.DisplayReport
    // A photo is on screen: opened, and its picture not cleared (an open that failed after the
    // picture was cleared leaves nothing that Save could write truthfully).
    readonly property bool photoShown: centralModule.displayMode === BasicData.DisplayPhoto && controller.isRapho
                                       && centralModule.imageSource !== ""

    // Whether tool bar button `index` can be used now (the report and recording buttons stay
    // clickable while active).
    function buttonEnabled(index) {
        switch (index) {
        case 0:
        case 1:
        case 3: return !report
        case 2: return window.isDoubleInterface && !report
        case 4: return cameraTab ? window.isStreaming && !report : photoShown
        case 5: return cameraTab ? (window.isRecording || (window.isStreaming && !report)) : photoShown
        case 6: return cameraTab ? window.isConnected && !report : photoShown || report
        }
        return false
    }
    function buttonSelected(index) {
        if (index < 4)
            return menuPageIndex === index
        if (index === 5)
            return cameraTab && window.isRecording
        if (index === 6)
            return !cameraTab && report
        return false
    }

    // A saved name from the dialog's file: without its folder and without a trailing ".jpg".
    function saveAsName(file) {
        var path = global.urlToLocalPath(file)
        return path.substring(path.lastIndexOf("/") + 1).replace(/\.jpg$/i, "")
    }
    // Qt's dialog asked before replacing the file as named; the photo goes to the name with ".jpg",
    // which may be another file ("a.JPG" or "a.b" for "a.jpg" or "a.b.jpg"): replacing that one is
    // asked here, in the words of Qt's dialog.
    function saveAs(file) {
        var path = global.urlToLocalPath(file)
        var folder = path.substring(0, path.lastIndexOf("/"))
        var name = saveAsName(file)
        var save = function () {
            centralModule.displayImage.grabToImage(function (result) {
                controller.saveOneFrame(result.image, folder, name)
            })
        }
        var written = folder + "/" + name + ".jpg"
        if (name === "" || written === path || !global.file.exists(written)) {
            save()
            return
        }
        // Qt's catalogue gives the text; named through a variable, it stays out of the program's.
        var qtDialog = "QFileDialog"
        var question = qsTranslate(qtDialog, "%1 already exists.\nDo you want to replace it?")
        msgPopup.message = global.escapeHtml(question.arg(name + ".jpg")).replace(/\n/g, "<br>")
        msgPopup.confirmFun = save
        msgPopup.cancleFun = msgPopup.noop
        msgPopup.open()
    }

    function clicked(index) {
        if (index < 4) {
            menuPageIndex = menuPageIndex === index ? -1 : index
            return
        }
        switch (index + (cameraTab ? 0 : 10)) {
        case 4:
            centralModule.displayImage.grabToImage(function (result) {
                controller.saveOneFrame(result.image, recording.capturePath, "")
            })
            break
        case 5:
            recording.startRecording(recording.capturePath, "", global.recordingFrameSize, 25, 3600)
            break
        case 6:
            controller.manualFFC()
            break
        case 14:
            global.savePicture()
            break
        case 15:
            saveDialog.openAt(recording.capturePath)
            break
        case 16:
            menuPageIndex = -1
            centralModule.displayMode = BasicData.DisplayReport
            break
        }
    }

    readonly property var buttons: [
        { label: qsTr("Target"), icon: "target", name: "btn_target", page: true },
        { label: qsTr("Palette"), icon: "palette", name: "btn_palette", page: true },
        { label: qsTr("Image Mode"), icon: "image_mode", name: "btn_image_mode", page: true },
        { label: qsTr("Settings"), icon: "settings", name: "btn_settings", page: true },
        cameraTab ? { label: qsTr("Capture"), icon: "capture", name: "btn_capture" }
                  : { label: qsTr("Save"), icon: "save", name: "btn_save" },
        cameraTab ? { label: qsTr("Recording"), icon: "recording", name: "btn_recording" }
                  : { label: qsTr("Save As"), icon: "save_as", name: "btn_save_as" },
        cameraTab ? { label: qsTr("Shutter"), icon: "shutter", name: "btn_shutter" }
                  : { label: qsTr("Report"), icon: "report", name: "btn_report" }
    ]

    Row {
        id: buttonRow
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Repeater {
            model: root.buttons
            delegate: Rectangle {
                id: button
                readonly property bool selected: root.buttonSelected(index)
                width: 83
                height: buttonRow.height
                color: selected ? "#110F08" : "transparent"
                enabled: root.buttonEnabled(index)
                opacity: enabled ? 1.0 : 0.33
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name

                Column {
                    // Centred, then to the whole pixel on its left: anchored centring rounds the
                    // odd-width button's centre up, moving a label that fills the button half a
                    // pixel too near its right edge.
                    x: Math.floor((parent.width - width) / 2)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 28
                        height: 28
                        sourceSize: Qt.size(28, 28)
                        // A page button: "_l" while its page is open, else "_d". An action
                        // button: its plain icon, "_l" only while active (recording, report).
                        source: "qrc:/image/" + modelData.icon
                                + (button.selected ? "_l" : modelData.page === true ? "_d" : "") + ".svg"
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        // A long translation is drawn smaller rather than over its neighbours.
                        width: Math.min(implicitWidth, button.width - 4)
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 7
                        text: modelData.label
                        color: button.selected ? "#F8B616" : "white"
                        // The program's own family, as every other text: the room the labels
                        // have is measured in it, not in whatever the system calls sans-serif.
                        font.family: global.fontFamily
                        font.pixelSize: 11
                    }
                }
                // Page buttons: a corner arrow, in the accent colour while the page is open.
                Canvas {
                    visible: modelData.page === true
                    width: 8
                    height: 8
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                    property color fill: button.selected ? "#F8B616" : "#808080"
                    onFillChanged: requestPaint()
                    onPaint: {
                        var ctx = getContext("2d")
                        ctx.reset()
                        ctx.fillStyle = fill
                        ctx.beginPath()
                        ctx.moveTo(width, 0)
                        ctx.lineTo(width, height)
                        ctx.lineTo(0, height)
                        ctx.closePath()
                        ctx.fill()
                    }
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.clicked(index)
                }
            }
        }
    }

    ZoFileDialog {
        id: saveDialog
        title: qsTr("Save file")
        saveFile: true
        defaultSuffix: "jpg"
        modality: Qt.ApplicationModal
        nameFilters: [qsTr("image files(*.jpg )")]
        onChosen: root.saveAs(global.pathToUrl(path))
    }
}
