import QtQuick 2.15

// Measurement overlay over the painted picture: turns mouse positions into picture and
// temperature-image pixels for new shapes and the eraser, and draws every measurement item
// with its extreme points and temperatures.
Canvas {
    id: root

    // View pixels per picture pixel, and picture pixels per temperature pixel.
    property real realScale: 1
    readonly property real vlScaled: global.vlTempImageRate[0] > 0 ? global.vlTempImageRate[0] : 1
    property bool pictureLoaded: false
    property int wipeLineWidth: 25
    property var lastWipe: null
    // The shape being drawn, in picture pixels: {type, x0, y0, x1, y1}; a circle keeps its radius in x1.
    property var shape: null
    property alias mouseArea: mouseArea
    // What the layer shows changed: it was painted, shown or hidden, or the eraser brush moved.
    signal drawnChanged()
    onPainted: drawnChanged()
    onVisibleChanged: drawnChanged()


    // Picture pixel under a layer position: floored, and kept inside the picture.
    function pictureWidth() { return realScale > 0 ? Math.floor(width / realScale) : 0 }
    function pictureHeight() { return realScale > 0 ? Math.floor(height / realScale) : 0 }
    function toPicturePixel(mx, my) {
        var px = Math.floor(mx / realScale)
        var py = Math.floor(my / realScale)
        return Qt.point(Math.max(0, Math.min(pictureWidth() - 1, px)), Math.max(0, Math.min(pictureHeight() - 1, py)))
    }
    // Temperature pixel of a picture pixel, floored after the division.
    function toTempPixel(v) { return Math.floor(v / vlScaled) }

    function startShape(type, px, py) {
        shape = { type: type, x0: px, y0: py, x1: type === 4 ? 0 : px, y1: type === 4 ? 0 : py }
    }
    function moveShape(px, py) {
        if (!shape)
            return
        var s = shape
        if (s.type === 4) {
            var r = Math.floor(Math.sqrt((px - s.x0) * (px - s.x0) + (py - s.y0) * (py - s.y0)))
            // A circle that would cross an edge keeps its last valid radius.
            if (s.x0 - r < 0 || s.x0 + r > width / realScale || s.y0 - r < 0 || s.y0 + r > height / realScale)
                return
            s.x1 = r
        } else {
            s.x1 = px
            s.y1 = py
        }
        shape = s
        requestPaint()
    }
    // The shape in temperature-image pixels, as Temperature takes it.
    function shapePoints(s) {
        if (s.type === 4)
            return [Qt.point(toTempPixel(s.x0), toTempPixel(s.y0)), Qt.point(toTempPixel(s.x1), 0)]
        return [Qt.point(toTempPixel(s.x0), toTempPixel(s.y0)), Qt.point(toTempPixel(s.x1), toTempPixel(s.y1))]
    }
    function finishShape() {
        if (!shape)
            return
        if (pictureLoaded)
            temperature.addTempItem(shape.type, shapePoints(shape), controller.envParams)
        shape = null
        requestPaint()
    }

    function tempText(celsius) { return global.tempText(celsius) }
    // Colour of an item's extreme-point label by its alarm.
    function labelColor(item, isMax) {
        var alarm = item.alarmTemp
        if (!alarm || alarm.length < 3 || alarm[2] !== true)
            return "white"
        var value = isMax ? item.maxTemp : item.minTemp
        if (isMax) {
            if (value > alarm[1]) return "red"
            if (value < alarm[0]) return "blue"
        } else {
            if (value < alarm[0]) return "blue"
            if (value > alarm[1]) return "red"
        }
        return "white"
    }

    function drawShape(ctx, type, p0, p1, scale) {
        ctx.beginPath()
        switch (type) {
        case 1:
            ctx.arc(p0.x * scale, p0.y * scale, 2, 0, 2 * Math.PI)
            break
        case 2:
            ctx.moveTo(p0.x * scale, p0.y * scale)
            ctx.lineTo(p1.x * scale, p1.y * scale)
            break
        case 3:
            ctx.rect(Math.min(p0.x, p1.x) * scale, Math.min(p0.y, p1.y) * scale,
                     Math.abs(p1.x - p0.x) * scale, Math.abs(p1.y - p0.y) * scale)
            break
        case 4:
            ctx.arc(p0.x * scale, p0.y * scale, p1.x * scale, 0, 2 * Math.PI)
            break
        default:
            return
        }
        ctx.stroke()
    }

    // Labels stay readable: unmirrored horizontally and turned back against the rotation.
    function drawLabel(ctx, text, x, y, colour) {
        ctx.save()
        ctx.translate(x, y)
        if (window.flip !== 0)
            ctx.scale(-1, 1)
        ctx.rotate(-window.rotationAngle * Math.PI / 180)
        ctx.fillStyle = colour
        ctx.fillText(text, 0, 0)
        ctx.restore()
    }

    function drawExtreme(ctx, point, scale, text, colour) {
        var x = point.x * scale
        var y = point.y * scale
        ctx.strokeStyle = colour
        ctx.beginPath()
        ctx.arc(x, y, 2, 0, 2 * Math.PI)
        ctx.stroke()
        var tx = x > width - 24 ? x - 24 : x + 6
        var ty = y - 4
        if (y > height - 8)
            ty = y - 12
        else if (y < 8)
            ty = y + 18
        drawLabel(ctx, text, tx, ty, colour)
    }

    onPaint: {
        var ctx = getContext("2d")
        ctx.reset()
        ctx.clearRect(0, 0, width, height)
        if (!pictureLoaded)
            return
        ctx.font = "14px sans-serif"
        ctx.lineWidth = 2
        var scale = realScale * vlScaled
        var items = window.tempItems
        for (var i = 0; i < items.length; ++i) {
            var item = items[i]
            var isAll = item.shapeType === 5
            if (isAll && !window.enableGlobal)
                continue
            var pts = item.points
            if (!isAll && pts.length > 0) {
                ctx.strokeStyle = "white"
                drawShape(ctx, item.shapeType, pts[0], pts.length > 1 ? pts[1] : pts[0], scale)
                var nx = pts[0].x * scale
                var ny = pts[0].y * scale
                drawLabel(ctx, global.shapeName(item),
                          nx > width - 24 ? nx - 24 : nx + 6, ny > height - 8 ? ny : ny + 8, "white")
            }
            // An item without a reading yet has no extreme points to mark.
            if (!isFinite(item.minTemp) || !isFinite(item.maxTemp))
                continue
            drawExtreme(ctx, item.minTempPoint, scale, tempText(item.minTemp), labelColor(item, false))
            drawExtreme(ctx, item.maxTempPoint, scale, tempText(item.maxTemp), labelColor(item, true))
        }
        if (shape && shape.type >= 2 && shape.type <= 4) {
            ctx.strokeStyle = "white"
            drawShape(ctx, shape.type, Qt.point(shape.x0, shape.y0), Qt.point(shape.x1, shape.y1), realScale)
        }
    }

    // Repainted when what it draws changes, never per camera frame: the measurements change with
    // `tempItems`, the picture's size and orientation with the properties below.
    onPictureLoadedChanged: requestPaint()
    onRealScaleChanged: requestPaint()
    onVlScaledChanged: requestPaint()
    onHeightChanged: requestPaint()

    Connections {
        target: window
        function onTempUnitIndexChanged() { root.requestPaint() }
        function onTempItemsChanged() { root.requestPaint() }
        function onEnableGlobalChanged() { root.requestPaint() }
        function onRotationAngleChanged() { root.requestPaint() }
        function onFlipChanged() { root.requestPaint() }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        Accessible.name: "mouse_canvas"
        property bool drawing: false
        property bool wiping: false

        onPressed: {
            var p = root.toPicturePixel(mouse.x, mouse.y)
            if (window.wipeType !== 0) {
                controller.wipeWindow(p.x, p.y, p.x, p.y, root.wipeLineWidth, window.wipeType)
                root.lastWipe = p
                wiping = true
            } else if (window.shapeType !== 0) {
                root.startShape(window.shapeType, p.x, p.y)
                drawing = true
            } else {
                mouse.accepted = false
            }
        }
        onPositionChanged: {
            if (mouse.x < 0 || mouse.y < 0 || mouse.x >= width || mouse.y >= height)
                return
            // Only moves with the button held draw: a hover (the window entered while a press is
            // held, say) carries no button and may lie anywhere.
            if (!pressed || !(mouse.buttons & Qt.LeftButton))
                return
            var p = root.toPicturePixel(mouse.x, mouse.y)
            if (wiping && root.lastWipe) {
                controller.wipeWindow(root.lastWipe.x, root.lastWipe.y, p.x, p.y, root.wipeLineWidth, window.wipeType)
                root.lastWipe = p
            } else if (drawing) {
                root.moveShape(p.x, p.y)
            }
        }
        onReleased: {
            if (wiping) {
                wiping = false
                if (root.pictureLoaded)
                    controller.wipeWindowFinished()
            }
            if (drawing) {
                drawing = false
                root.finishShape()
            }
        }
    }

    // Eraser brush outline on dual-sensor devices: filled for the rubber, empty for the pen.
    Rectangle {
        visible: window.wipeType !== 0 && window.isDoubleInterface && mouseArea.containsMouse
        width: 2 * root.wipeLineWidth * root.realScale
        height: width
        x: mouseArea.mouseX - width / 2
        y: mouseArea.mouseY - height / 2
        border.color: "white"
        border.width: 1
        color: window.wipeType === 2 ? "white" : "transparent"
        onVisibleChanged: root.drawnChanged()
        onXChanged: root.drawnChanged()
        onYChanged: root.drawnChanged()
        onWidthChanged: root.drawnChanged()
        onColorChanged: root.drawnChanged()
    }
}
