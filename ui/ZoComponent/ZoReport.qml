import QtQuick 2.15
import QtQuick.Controls 2.15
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

    // The report's name without a ".pdf" typed at its end (in any case): the suffix is added once.
    function reportStem(name) { return name.replace(/\.pdf$/i, "") }

    // Writes the page to <report folder>/<name>.pdf; true when the whole file was written.
    function exportPdf(name) {
        name = reportStem(name)
        if (!zoPdf.isValidReportName(name))
            return false
        if (!zoPdf.initPainter(zoPdf.reportPath + "/" + name + ".pdf"))
            return false
        var paints = []
        gather(column, paints)
        paintPages(paints, zoPdf.contentHeight())
        return zoPdf.releasePainter()
    }

    function exportAndNotify() {
        if (!zoPdf.isValidReportName(reportStem(fileName))) {
            toast.show(qsTr("Export Report File Failed") + ": "
                       + qsTr("a file name must not be empty, \".\" or \"..\", nor hold a slash or backslash"), 2500)
            return false
        }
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

    // Gathers the paints of the page walk into `paints`, each with its rectangle in the column.
    // Children first, in stacking order, then the item: a filled cell never covers its own text.
    // An item holding a text field or area is a table row (`row`), whose paints are kept together
    // by cell: the row may break across pages. A text field or area gives one paint per line.
    function gather(item, paints, cell) {
        if (!item.visible)
            return
        var kids = []
        for (var i = 0; i < item.children.length; ++i)
            kids.push({ item: item.children[i], order: i })
        kids.sort(function (a, b) { return a.item.z - b.item.z || a.order - b.order })
        var row = null
        if (kids.some(function (kid) { return kid.item.visible && isTextInput(kid.item) })) {
            row = { rect: mapped(item), paints: [], cells: [] }
            paints.push({ row: row })
        }
        for (var k = 0; k < kids.length; ++k) {
            var kidCell = cell
            if (row) {
                kidCell = { rect: mapped(kids[k].item), align: kids[k].item.verticalAlignment, paints: [] }
                row.cells.push(kidCell)
            }
            gather(kids[k].item, row ? row.paints : paints, kidCell)
        }
        if (item === column)
            return
        var own = []
        if (isLabel(item)) {
            own.push({ label: true, text: item.text, rect: mapped(item), color: item.color,
                       background: item.backgroundColor, borderWidth: item.borderWidth, borderColor: item.borderColor,
                       wrapMode: item.wrapMode, textHeight: item.contentHeight })
        } else if (isRectangle(item)) {
            own.push({ rect: mapped(item), background: item.color, borderWidth: item.border.width,
                       borderColor: item.border.color })
        } else if (isImage(item)) {
            // An empty slot shows no picture and gives none.
            if (String(item.source) === "")
                return
            var r = mapped(item)
            own.push({ image: String(item.source),
                       rect: Qt.rect(r.x + (item.width - item.paintedWidth) / 2,
                                     r.y + (item.height - item.paintedHeight) / 2, item.paintedWidth,
                                     item.paintedHeight) })
        } else if (isTextInput(item)) {
            own = textLines(item)
        }
        own.forEach(function (paint) {
            paints.push(paint)
            if (cell && (paint.line || paint.label))
                cell.paints.push(paint)
        })
    }

    // Hands the gathered paints to the writer page by page. Page k shows the band of the column
    // from starts[k] on, `height` high; a paint lies on the page its top edge lies on (an image's
    // bottom edge), as the writer's page rule puts it. A row that crosses a band's end ends that
    // band where it breaks.
    function paintPages(paints, height) {
        var starts = [0]
        var pages = [[]]
        function pageOf(edge) {
            var k = 0
            while (height > 0 && edge - starts[k] > height) {
                if (k + 1 === starts.length)
                    starts.push(starts[k] + height)
                ++k
            }
            return k
        }
        function put(paint, rect, page) {
            while (pages.length <= page)
                pages.push([])
            pages[page].push({ paint: paint, rect: rect })
        }
        // What follows a row that grew at a break moves down with it.
        var grown = 0
        paints.forEach(function (paint) {
            if (paint.row) {
                grown += splitRow(paint.row, starts, height, pageOf, put)
                return
            }
            var r = Qt.rect(paint.rect.x, paint.rect.y + grown, paint.rect.width, paint.rect.height)
            put(paint, r, pageOf(paint.image ? r.y + r.height : r.y))
        })
        // The writer's page k shows its axis from k * height on.
        for (var k = 0; k < pages.length; ++k) {
            if (k > 0)
                zoPdf.newPage()
            pages[k].forEach(function (placed) {
                var p = placed.paint, r = placed.rect
                r = Qt.rect(r.x, r.y - starts[k] + k * height, r.width, r.height)
                if (p.image)
                    zoPdf.paintImage(r, p.image)
                else if (p.label || p.line)
                    zoPdf.paintLabel(p.text, r, p.color, pdfFont, p.background, p.borderWidth, p.borderColor, p.wrapMode)
                else
                    zoPdf.paintRect(r, p.background, p.borderWidth, p.borderColor)
            })
        }
    }

    // Breaks a table row across pages as a word processor does: each page gets a part of the row,
    // every cell closed by its border at the break, and no line of text is cut. A cell's lines
    // that fit one part stay together there, laid out as the cell lays them out; the lines of the
    // others flow: the first that does not fit and those after it go on to the next part, and
    // the row grows by what they moved. Returns how much the row grew.
    function splitRow(row, starts, height, pageOf, put) {
        var cells = []
        row.cells.forEach(function (cell) {
            cell.lines = cell.paints.filter(function (p) { return p.line })
            cell.lines.forEach(function (p) { p.dy = 0 })
            if (cell.lines.length === 0)
                return
            var last = cell.lines[cell.lines.length - 1].rect
            cell.block = { top: cell.lines[0].rect.y, bottom: last.y + last.height }
            cells.push(cell)
        })
        var parts = []
        var top = row.rect.y, bottom = row.rect.y + row.rect.height
        var grown = 0
        var page = pageOf(top)
        while (height > 0 && bottom + grown - starts[page] > height) {
            var brk = starts[page] + height
            var here = { top: top, bottom: brk }, next = { top: brk, bottom: Math.min(bottom + grown, brk + height) }
            var filled = false, flowing = []
            cells.forEach(function (cell) {
                var b = cell.block
                if (cell.flows) {
                    flowing.push(cell)
                } else if (b.top >= brk || b.bottom <= top) {
                    return
                } else if (b.bottom <= brk) {
                    filled = true
                } else {
                    var place = placeBlock(b.top, b.bottom - b.top, cell.rect, cell.align, [here, next])
                    if (!place) {
                        cell.flows = true
                        flowing.push(cell)
                    } else if (place.part === here) {
                        filled = true
                    }
                }
            })
            flowing.forEach(function (cell) {
                cell.lines.forEach(function (p) {
                    var y = p.rect.y + p.dy
                    if (y >= top && y + p.rect.height <= brk)
                        filled = true
                })
            })
            // A part holding no text would be an empty box: the row starts on the next page.
            if (!filled) {
                brk = top
            } else {
                var grow = 0
                flowing.forEach(function (cell) {
                    var cut = null
                    cell.lines.forEach(function (p) {
                        var y = p.rect.y + p.dy
                        if (cut === null && y < brk && y + p.rect.height > brk)
                            cut = y
                    })
                    if (cut === null)
                        return
                    cell.lines.forEach(function (p) {
                        if (p.rect.y + p.dy >= cut)
                            p.dy += brk - cut
                    })
                    grow = Math.max(grow, brk - cut)
                })
                grown += grow
            }
            parts.push({ top: top, bottom: brk, page: page })
            starts.length = page + 1
            starts.push(brk)
            ++page
            top = brk
        }
        parts.push({ top: top, bottom: bottom + grown, page: page })
        parts = parts.filter(function (part) { return part.bottom > part.top })

        function partAt(y) {
            for (var i = parts.length - 1; i > 0; --i)
                if (parts[i].top <= y)
                    return parts[i]
            return parts[0]
        }
        // A box reaching the row's end grows with the row.
        function boxOf(r) {
            return r.y + r.height < bottom - 0.5 ? r : Qt.rect(r.x, r.y, r.width, r.height + grown)
        }

        // Borders and fills: one box per part, each closed at the break.
        row.paints.forEach(function (p) {
            if (p.line)
                return
            if (p.image) {
                put(p, p.rect, partAt(p.rect.y).page)
                return
            }
            var r = boxOf(p.rect)
            parts.forEach(function (part) {
                var a = Math.max(r.y, part.top), b = Math.min(r.y + r.height, part.bottom)
                if (b > a)
                    put({ background: p.background, borderWidth: p.borderWidth, borderColor: p.borderColor },
                        Qt.rect(r.x, a, r.width, b - a), part.page)
            })
        })

        // Texts: a label's text in a box around its middle, a cell's lines kept together or flowing.
        row.cells.forEach(function (cell) {
            cell.paints.filter(function (p) { return p.label }).forEach(function (p) {
                var r = boxOf(p.rect)
                var mid = p.rect.y + p.rect.height / 2
                var place = placeBlock(mid - p.textHeight / 2, p.textHeight, r, cell.align, parts)
                var part = place ? place.part : partAt(mid)
                var lo = Math.max(r.y, part.top), hi = Math.min(r.y + r.height, part.bottom)
                var centre = place ? place.top + p.textHeight / 2 : (lo + hi) / 2
                var half = Math.max(0, Math.min(centre - lo, hi - centre))
                put({ label: true, text: p.text, color: p.color, background: "transparent", borderWidth: 0,
                      borderColor: "transparent", wrapMode: p.wrapMode },
                    Qt.rect(r.x, centre - half, r.width, 2 * half), part.page)
            })
            if (!cell.block)
                return
            var b = cell.block
            var place = cell.flows ? null : placeBlock(b.top, b.bottom - b.top, boxOf(cell.rect), cell.align, parts)
            cell.lines.forEach(function (p) {
                var y = place ? p.rect.y + place.top - b.top : p.rect.y + p.dy
                put(p, Qt.rect(p.rect.x, y, p.rect.width, p.rect.height), (place ? place.part : partAt(y)).page)
            })
        })
        return grown
    }

    // Where a text block [top, top + height) of an item at `rect` goes in a split row: where it
    // lies when that is inside one part, else in the first part, from the one holding its middle
    // on, that holds it laid out as the item lays it out by `align` (at the top or in the middle);
    // null when none does.
    function placeBlock(top, height, rect, align, parts) {
        var middle = top + height / 2
        function holdsMiddle(part) { return part.top <= middle && middle < part.bottom ? 1 : 0 }
        var order = parts.slice().sort(function (a, b) { return holdsMiddle(b) - holdsMiddle(a) })
        for (var i = 0; i < order.length; ++i)
            if (order[i].top <= top && top + height <= order[i].bottom)
                return { part: order[i], top: top }
        for (i = 0; i < order.length; ++i) {
            var lo = Math.max(order[i].top, rect.y), hi = Math.min(order[i].bottom, rect.y + rect.height)
            var at = align & Qt.AlignTop ? lo + (top - rect.y) : lo + (hi - lo - height) / 2
            if (lo <= at && at + height <= hi)
                return { part: order[i], top: at }
        }
        return null
    }

    // A text field or area goes line by line, each where the screen shows it, so a long text
    // continues on the next page instead of running off the end of one. Each line is a text
    // already broken, kept whole by the writer.
    function textLines(item) {
        var r = mapped(item)
        return shownLines(item).map(function (line) {
            return { line: true, text: item.getText(line.start, line.end).replace(/\n$/, ""),
                     rect: Qt.rect(r.x, r.y + line.y, r.width, line.height), color: item.color,
                     background: "transparent", borderWidth: 0, borderColor: "transparent",
                     wrapMode: Text.WrapAnywhere }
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
        // Each opened photo shows its own visible picture, whatever was put into the slot before.
        function onFileNameChanged() { vlSlot.restore() }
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
                        localIndex: "zopdfVlChosen"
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
                    TextLineInput {
                        id: authorField
                        width: 140
                        height: Math.max(30, remarksArea.height, implicitHeight)
                        implicitHeight: contentHeight + topPadding + bottomPadding
                        padding: 6
                        leftPadding: 10
                        rightPadding: 6
                        wrapMode: TextInput.WrapAnywhere
                        textColor: root.pdfColor
                        horizontalAlignment: Text.AlignHCenter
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
                    TextLineInput {
                        id: nameField
                        width: 250
                        height: 35
                        text: root.fileName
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
                        onClicked: folderDialog.openAt(zoPdf.reportPath)
                    }
                }
            }
        }
        onAboutToShow: confirmFun = function () {
            root.fileName = nameField.text
            root.exportAndNotify()
        }
    }

    ZoFileDialog {
        id: folderDialog
        title: qsTr("Open Folder")
        selectFolder: true
        onChosen: zoPdf.reportPath = path
    }
}
