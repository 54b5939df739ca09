import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.platform 1.1 as Platform
import ZoPdf 1.0
import "../BasicComponent"

// The report page of an opened photo: an A4-wide white page laid out on screen, which the export
// walks item by item into the PDF writer, so the PDF shows the page as laid out here.
Item {
    id: root

    readonly property int pageWidth: 765
    property alias pdf: zoPdf
    property alias column: column
    property alias pdfMenu: pdfMenu
    property alias author: authorField.text
    property alias remarks: remarksArea.text
    property string dateTime: ""
    property string fileName: ""
    // Height of what lies over the bottom of the page's area (the export bar): the page ends above it.
    property real bottomInset: 0

    readonly property color pdfColor: global.pdfColor
    // The PDF's labels use the family that carries CJK glyphs, so any language and any typed text appear.
    readonly property font pdfFont: Qt.font({ family: global.cjkFontFamily, pointSize: 11 })

    // Rows of the results table: a point gives its average, every other item its maximum and minimum.
    function resultRows(items) {
        var rows = []
        for (var i = 0; i < items.length; ++i) {
            var item = items[i]
            var name = global.shapeName(item)
            if (item.shapeType === 1) {
                rows.push([name, global.tempText(item.avgTemp)])
            } else {
                rows.push([name + ":" + qsTr("Max Temp"), global.tempText(item.maxTemp)])
                rows.push([name + ":" + qsTr("Min Temp"), global.tempText(item.minTemp)])
            }
        }
        return rows
    }

    // Opens the export dialog with a fresh default name.
    function openExportDialog() {
        fileName = "report_" + Qt.formatDateTime(new Date(), "yyyy-MM-dd_hh_mm_ss")
        pdfMenu.open()
    }

    // Writes the page to <report folder>/<name>.pdf; true when the whole file was written.
    function exportPdf(name) {
        if (!zoPdf.isValidReportName(name))
            return false
        if (!zoPdf.initPainter(zoPdf.reportPath + "/" + name + ".pdf"))
            return false
        paintItem(column)
        return zoPdf.releasePainter()
    }

    function exportAndNotify() {
        var done = exportPdf(fileName)
        toast.show(done ? qsTr("Export Report File Successfully") : qsTr("Export Report File Failed"), 2500)
        return done
    }

    function isLabel(item) {
        return item.backgroundColor !== undefined && item.borderWidth !== undefined && item.borderColor !== undefined
               && item.text !== undefined
    }
    function isRectangle(item) { return item.border !== undefined && item.radius !== undefined && item.color !== undefined }
    function isImage(item) {
        return item.paintedWidth !== undefined && item.fillMode !== undefined && item.source !== undefined
    }
    function isTextInput(item) { return item.cursorPosition !== undefined && item.text !== undefined }

    function mapped(item) {
        var p = item.mapToItem(column, 0, 0)
        return Qt.rect(p.x, p.y, item.width, item.height)
    }

    // Children first, in stacking order, then the item: a filled cell never covers its own text.
    // A text field or area gives its lines to its parent, which paints the lines of neighbouring
    // fields together, top to bottom: fields side by side (the author beside the remarks) never
    // go back to a page the writer has already left.
    function paintItem(item) {
        if (!item.visible)
            return []
        var kids = []
        for (var i = 0; i < item.children.length; ++i)
            kids.push({ item: item.children[i], order: i })
        kids.sort(function (a, b) { return a.item.z - b.item.z || a.order - b.order })
        var lines = []
        for (var k = 0; k < kids.length; ++k) {
            if (!isTextInput(kids[k].item)) {
                paintLines(lines)
                lines = []
            }
            lines = lines.concat(paintItem(kids[k].item))
        }
        paintLines(lines)
        if (item === column)
            return []
        if (isLabel(item)) {
            zoPdf.paintLabel(item.text, mapped(item), item.color, pdfFont, item.backgroundColor, item.borderWidth,
                             item.borderColor, item.wrapMode)
        } else if (isRectangle(item)) {
            zoPdf.paintRect(mapped(item), item.color, item.border.width, item.border.color)
        } else if (isImage(item)) {
            var r = mapped(item)
            zoPdf.paintImage(Qt.rect(r.x + (item.width - item.paintedWidth) / 2,
                                     r.y + (item.height - item.paintedHeight) / 2,
                                     item.paintedWidth, item.paintedHeight), String(item.source))
        } else if (isTextInput(item)) {
            return textLines(item)
        }
        return []
    }

    function paintLines(lines) {
        lines.forEach(function (line, n) { line.order = n })
        lines.sort(function (a, b) { return a.rect.y - b.rect.y || a.order - b.order })
        for (var n = 0; n < lines.length; ++n)
            zoPdf.paintLabel(lines[n].text, lines[n].rect, lines[n].color, pdfFont, "transparent", 0, "transparent",
                             Text.WrapAnywhere)
    }

    // A text field or area goes line by line, each where the screen shows it, so a long text
    // continues on the next page instead of running off the end of one. Each line is a text
    // already broken, kept whole by the writer.
    function textLines(item) {
        var r = mapped(item)
        return shownLines(item).map(function (line) {
            return { text: item.getText(line.start, line.end).replace(/\n$/, ""),
                     rect: Qt.rect(r.x, r.y + line.y, r.width, line.height), color: item.color }
        })
    }

    // The lines a text field or area shows: their text positions [start, end) and their top and
    // height. A line ends where the next one's first position lies; the position at a wrapped
    // line's right edge would come before its last letter, as the cursor stops there.
    function shownLines(item) {
        var lines = []
        var start = 0
        var rect = item.positionToRectangle(0)
        for (;;) {
            // The first position below the line of `start` (positions go down line by line).
            var below = rect.y + rect.height / 2
            var lo = start + 1, hi = item.length + 1
            while (lo < hi) {
                var mid = Math.floor((lo + hi) / 2)
                if (item.positionToRectangle(mid).y > below)
                    hi = mid
                else
                    lo = mid + 1
            }
            var end = Math.min(lo, item.length)
            lines.push({ start: start, end: end, y: rect.y, height: rect.height })
            if (lo > item.length)
                return lines
            start = lo
            rect = item.positionToRectangle(lo)
        }
    }

    onVisibleChanged: {
        if (visible)
            dateTime = Qt.formatDateTime(new Date(), "yyyy-MM-dd hh:mm:ss")
    }

    Connections {
        target: controller
        function onConnectedDeviceChanged() {
            authorField.text = ""
            remarksArea.text = ""
        }
    }

    ZoPdf { id: zoPdf }

    // Table texts break between words; one that still does not fit is set smaller, down to a floor
    // (the PDF writer fits its own texts the same way). The captions and the date do the same.
    component Cell: ZoLabel {
        height: 30
        color: root.pdfColor
        borderWidth: 1
        borderColor: "black"
        elide: Text.ElideNone
        wrapMode: Text.WordWrap
        fontSizeMode: Text.Fit
        minimumPointSize: 7
        clip: true
    }
    component Header: ZoLabel {
        height: 30
        color: root.pdfColor
        backgroundColor: "lightgray"
        elide: Text.ElideNone
        wrapMode: Text.WordWrap
        fontSizeMode: Text.Fit
        minimumPointSize: 7
        clip: true
    }
    // A table of two columns under a header spanning both.
    component Table: Column {
        property string title: ""
        property var rows: []
        Header { width: parent.width; text: parent.title }
        Repeater {
            model: parent.rows
            Row {
                Cell { width: (parent.parent.width) / 2; text: modelData[0] }
                Cell { width: (parent.parent.width) / 2; text: modelData[1] }
            }
        }
    }

    ScrollView {
        id: scroll
        Accessible.name: "report_page"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.bottomInset
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.pageWidth, root.width)
        contentWidth: root.pageWidth
        contentHeight: page.height
        clip: true

        Rectangle {
            id: page
            width: root.pageWidth
            height: column.height + 2 * 60
            color: "white"

            Column {
                id: column
                x: 60
                y: 60
                width: page.width - 2 * 60
                spacing: 0

                Row {
                    width: column.width
                    height: 40
                    spacing: 10
                    Repeater {
                        model: 4
                        ZoDashedRectangle {
                            width: (column.width - 30) / 4
                            height: 40
                            imageIndex: "zopdf" + index
                            text: qsTr("logo")
                            addText: qsTr("Add Logo")
                            deleteText: qsTr("Delete Logo")
                            imageName: ""
                            Accessible.name: "report_logo" + index
                        }
                    }
                }
                Item { width: 1; height: 10 }
                Rectangle { width: column.width; height: 2; color: "black" }
                Item { width: 1; height: 10 }

                Row {
                    spacing: 20
                    ZoDashedRectangle {
                        id: irSlot
                        width: column.width / 2 - 10
                        height: 300
                        imageIndex: "main"
                        mouseEnable: false
                        imageName: ""
                        Accessible.name: "report_ir_image"
                    }
                    ZoDashedRectangle {
                        id: vlSlot
                        width: column.width / 2 - 10
                        height: 300
                        imageIndex: "zopdfVl"
                        Accessible.name: "report_vl_image"
                    }
                }
                // Captions under the pictures: as high as their lines need (the visible one has two).
                Row {
                    id: captions
                    spacing: 20
                    readonly property real lines: Math.max(30, deviceCaption.implicitHeight,
                                                           vlCaption.implicitHeight)
                    ZoLabel {
                        id: deviceCaption
                        color: root.pdfColor
                        elide: Text.ElideNone
                        wrapMode: Text.WordWrap
                        fontSizeMode: Text.Fit
                        minimumPointSize: 7
                        clip: true
                        width: column.width / 2 - 10
                        height: captions.lines
                        text: window.connectedDevice
                    }
                    ZoLabel {
                        id: vlCaption
                        color: root.pdfColor
                        elide: Text.ElideNone
                        wrapMode: Text.WordWrap
                        fontSizeMode: Text.Fit
                        minimumPointSize: 7
                        clip: true
                        width: column.width / 2 - 10
                        height: captions.lines
                        text: vlSlot.imageName
                    }
                }
                Item { width: 1; height: 20 }

                Row {
                    spacing: 20
                    Table {
                        width: column.width / 2 - 10
                        title: qsTr("Device Information")
                        rows: [["Manufacturer", "Quorvane"],
                               ["Model", window.raphoDeviceInfo.productName],
                               ["PN", window.raphoDeviceInfo.pn],
                               ["SN", window.raphoDeviceInfo.sn],
                               ["FW", window.raphoDeviceInfo.fw]]
                    }
                    Table {
                        width: column.width / 2 - 10
                        title: qsTr("Image Information")
                        rows: {
                            var ir = global.tempResolute, vl = global.vlImageResolute
                            var mb = 1024 * 1024
                            return [["IR Resolution", ir[0] + "x" + ir[1]],
                                    ["IR Data Size", (2 * ir[0] * ir[1] / mb).toFixed(2) + "MB"],
                                    ["VL Resolution", vl[0] + "x" + vl[1]],
                                    ["VL Data Size", (3 * vl[0] * vl[1] / mb).toFixed(1) + "MB"],
                                    ["Image Size", (Number(window.raphoFileInfo.fileSize) / mb).toFixed(1) + "MB"],
                                    ["LastModified", String(window.raphoFileInfo.fileModified)]]
                        }
                    }
                }
                Item { width: 1; height: 20 }

                Row {
                    spacing: 20
                    Table {
                        width: column.width / 2 - 10
                        title: qsTr("Environment Information")
                        rows: {
                            var env = window.envParams
                            var unit = window.tempUnitString
                            return [[qsTr("Distance"), Number(env.dist).toFixed(2)],
                                    [qsTr("Emissivity"), Number(env.ems).toFixed(2)],
                                    [qsTr("Humidity"), Number(env.hum).toFixed(2)],
                                    [qsTr("Atmospheric Temperature"), global.tempUnitFromC(env.ta).toFixed(2) + unit],
                                    [qsTr("Reflection Temperature"), global.tempUnitFromC(env.tu).toFixed(2) + unit]]
                        }
                    }
                    Table {
                        id: resultsTable
                        width: column.width / 2 - 10
                        title: qsTr("Measurement Results")
                        rows: root.resultRows(window.tempItems)
                    }
                }
                Item { width: 1; height: 20 }

                Row {
                    Header { width: 140; text: qsTr("Author") }
                    Header { width: column.width - 260; text: qsTr("Remarks") }
                    Header { width: 120; text: qsTr("Datetime") }
                }
                Row {
                    // One line of input, shown wrapped anywhere like the remarks so that a long
                    // name stays whole on the page and in the PDF.
                    TextField {
                        id: authorField
                        width: 140
                        height: Math.max(30, remarksArea.height, implicitHeight)
                        wrapMode: TextInput.WrapAnywhere
                        color: root.pdfColor
                        font: global.contentFont
                        horizontalAlignment: Text.AlignHCenter
                        selectByMouse: true
                        Accessible.name: "report_author"
                        background: Rectangle { color: "transparent"; border.width: 1; border.color: "black" }
                    }
                    TextArea {
                        id: remarksArea
                        width: column.width - 260
                        height: Math.max(30, implicitHeight)
                        color: root.pdfColor
                        font: global.contentFont
                        wrapMode: TextEdit.WrapAnywhere
                        selectByMouse: true
                        Accessible.name: "report_remarks"
                        background: null
                    }
                    ZoLabel {
                        color: root.pdfColor
                        elide: Text.ElideNone
                        wrapMode: Text.WordWrap
                        fontSizeMode: Text.Fit
                        minimumPointSize: 7
                        clip: true
                        width: 120
                        height: Math.max(30, remarksArea.height)
                        text: root.dateTime
                    }
                }
                Item { width: 1; height: 120 }
            }
        }
    }

    // The export dialog: name and folder of the report.
    ZoMessageBox {
        id: pdfMenu
        parent: root.Overlay.overlay
        contentItem: Item {
            implicitWidth: 400
            implicitHeight: 120
            Column {
                anchors.centerIn: parent
                spacing: 15
                Row {
                    spacing: 10
                    Text {
                        width: 90
                        height: 35
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("FileName:")
                        font: global.contentFont
                        color: "#CCCCCC"
                    }
                    TextField {
                        id: nameField
                        width: 250
                        height: 35
                        text: root.fileName
                        font: global.contentFont
                        selectByMouse: true
                        Accessible.name: "pdf_file_name"
                        onEditingFinished: root.fileName = text
                    }
                }
                Row {
                    spacing: 10
                    Text {
                        width: 90
                        height: 35
                        verticalAlignment: Text.AlignVCenter
                        text: qsTr("Location:")
                        font: global.contentFont
                        color: "#CCCCCC"
                    }
                    ZoLabel {
                        width: 205
                        height: 35
                        text: zoPdf.reportPath
                        elide: Text.ElideLeft
                        backgroundColor: "#333333"
                        horizontalAlignment: Text.AlignLeft
                    }
                    IconButton {
                        width: 35
                        height: 35
                        source: "qrc:/image/folder.svg"
                        iconWidth: 20
                        iconHeight: 20
                        Accessible.name: "btn_pdf_folder"
                        onClicked: {
                            folderDialog.folder = global.pathToUrl(zoPdf.reportPath)
                            folderDialog.open()
                        }
                    }
                }
            }
        }
        onAboutToShow: confirmFun = function () {
            root.fileName = nameField.text
            root.exportAndNotify()
        }
    }

    Platform.FolderDialog {
        id: folderDialog
        title: qsTr("Open Folder")
        onAccepted: zoPdf.reportPath = global.urlToLocalPath(folderDialog.folder)
    }
}
