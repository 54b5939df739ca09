import QtQuick 2.15

// Rectangle with an inner shadow, or with `isDropShadow` a drop shadow. Both are drawn with plain
// items, the same on every scene graph: an effect layer would hold the children (the live picture
// too, for the main window) and run the effect over all of them whenever any of them changes.
Rectangle {
    id: root
    property bool isDropShadow: false
    property real verticalOffset: 0
    property real horizontalOffset: 0
    property color shadowColor: "transparent"

    color: "#1D1D1D"

    // The edge profile of a one-pixel blur: full strength up to the last row of the offset, then
    // the blur's falloff over two rows.
    function shade(strength) { return Qt.rgba(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * strength) }
    function steps(offset) {
        var n = Math.round(Math.abs(offset))
        if (n === 0)
            return []
        var s = []
        for (var i = 0; i < n - 1; ++i)
            s.push(1)
        s.push(0.84, 0.13)
        return s
    }

    // Drop shadow: a one-pixel halo behind the rectangle, moved by the offsets.
    Rectangle {
        visible: root.isDropShadow && root.shadowColor.a > 0
        x: root.horizontalOffset - 1
        y: root.verticalOffset - 1
        z: -1
        width: root.width + 2
        height: root.height + 2
        radius: root.radius > 0 ? root.radius + 1 : 0
        color: root.shade(0.5)
    }

    // Inner shadow (square corners): bands along the edges the offsets point away from, over the
    // children.
    Item {
        anchors.fill: parent
        z: 1000000
        visible: !root.isDropShadow && root.shadowColor.a > 0
        Column {
            width: parent.width
            y: root.verticalOffset > 0 ? 0 : parent.height - height
            rotation: root.verticalOffset > 0 ? 0 : 180
            Repeater {
                model: root.steps(root.verticalOffset)
                Rectangle { width: parent.width; height: 1; color: root.shade(modelData) }
            }
        }
        Row {
            height: parent.height
            x: root.horizontalOffset > 0 ? 0 : parent.width - width
            rotation: root.horizontalOffset > 0 ? 0 : 180
            Repeater {
                model: root.steps(root.horizontalOffset)
                Rectangle { width: 1; height: parent.height; color: root.shade(modelData) }
            }
        }
    }
}
