import QtQuick 2.15
import "../BasicComponent"

// Isotherm band control: the palette bar with two handles giving the band as fractions of the
// whole-image temperature range, labels of the two limits and a lock for that range.
Item {
    id: root
    visible: shown

    readonly property var span: controller.isoColorSpan
    // The band's own on/off flag; `visible` also drops while the centre shows something else.
    readonly property bool shown: span.length > 2 && span[2] === true
    readonly property var paletteNames: ["WhiteHot", "BlackHot", "Ironbow", "RedHot", "Rainbow", "Jungle", "Aurora",
                                         "City", "Night", "Sepia", "Lava", "Medical", "GloryHot", "BlueCold"]
    readonly property string paletteName: paletteNames[Math.max(0, Math.min(13, Math.floor(controller.paletteColor / 100) - 1))]
    property bool locked: span.length > 3 && span[3] === true
    property real lockedMin: 0
    property real lockedMax: 0
    // The whole image's item; until its first measurement it has no reading (not a number).
    readonly property var wholeItem: window.tempItems.length > 0 ? window.tempItems[0] : null
    readonly property bool measured: wholeItem !== null && isFinite(wholeItem.minTemp) && isFinite(wholeItem.maxTemp)
    readonly property real rangeMin: locked ? lockedMin : (wholeItem ? wholeItem.minTemp : 0)
    readonly property real rangeMax: locked ? lockedMax : (wholeItem ? wholeItem.maxTemp : 0)
    property alias lowFraction: slider.first.value
    property alias highFraction: slider.second.value
    property alias slider: slider
    property alias updateTimer: updateTimer

    function valueAt(fraction) {
        return rangeMin + (rangeMax - rangeMin) * fraction
    }
    function labelText(celsius) { return global.tempText(celsius, 2) }
    // A limit's label: no number before the first reading.
    function limitText(fraction) { return locked || measured ? labelText(valueAt(fraction)) : "--" }
    // A handle move or the lock schedules one update; a drag sends at most one per 200 ms.
    function scheduleUpdate() {
        if (!updateTimer.running)
            updateTimer.start()
    }
    function toggleLock() {
        var item = wholeItem
        lockedMin = item ? item.minTemp : 0
        lockedMax = item ? item.maxTemp : 0
        locked = !locked
        scheduleUpdate()
    }
    function applySpan() {
        // The Controller repeats its span with every measurement update; a move not yet sent
        // must not be put back to the older value (the pending send would then carry that).
        if (updateTimer.running)
            return
        if (span.length > 1) {
            slider.first.value = span[0]
            slider.second.value = span[1]
        }
        locked = span.length > 3 && span[3] === true
    }

    Connections {
        target: controller
        function onIsoColorSpanChanged() { root.applySpan() }
    }
    Component.onCompleted: applySpan()

    Timer {
        id: updateTimer
        interval: 200
        onTriggered: controller.isoColorSpan = [slider.first.value, slider.second.value, root.shown, root.locked]
    }

    Text {
        id: highLabel
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        text: root.limitText(slider.second.value)
        color: "white"
        font: global.textFont
        Accessible.role: Accessible.StaticText
        Accessible.name: "iso_label_high"
    }
    ZoRangeSlider {
        id: slider
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: highLabel.bottom
        anchors.topMargin: 4
        anchors.bottom: lowLabel.top
        anchors.bottomMargin: 4
        from: 0
        to: 1
        stepSize: 0.1
        snapMode: ZoRangeSlider.SnapAlways
        enabled: !root.locked
        opacity: root.locked ? 0.5 : 1
        backgroundSource: "qrc:/image/palette/" + root.paletteName + ".png"
        firstHandleName: "iso_handle_low"
        secondHandleName: "iso_handle_high"
        first.onMoved: root.scheduleUpdate()
        second.onMoved: root.scheduleUpdate()
    }
    Text {
        id: lowLabel
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: lockButton.top
        anchors.bottomMargin: 4
        text: root.limitText(slider.first.value)
        color: "white"
        font: global.textFont
        Accessible.role: Accessible.StaticText
        Accessible.name: "iso_label_low"
    }
    IconButton {
        id: lockButton
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: 30
        height: 30
        padding: 0
        iconWidth: 18
        iconHeight: 18
        source: root.locked ? "qrc:/image/lock.svg" : "qrc:/image/unlock.svg"
        checked: root.locked
        Accessible.name: "btn_iso_lock"
        onClicked: root.toggleLock()
    }
}
