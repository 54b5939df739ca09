import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui"

// The recorder's overlay feed against a measurement layer whose grabs are answered only when the
// test says so.
Item {
    id: window
    width: 200
    height: 200

    QmlGlobal { id: global }

    QtObject {
        id: centralModule
        property QtObject canvasLayer: QtObject {
            property bool visible: true
            property var waiting: []
            property var sizes: []
            property bool refuse: false
            property int grabs: 0
            function grabToImage(done, size) {
                if (refuse)
                    return false
                ++grabs
                waiting = waiting.concat([done])
                sizes = sizes.concat([size])
                return true
            }
            function answer() {
                var done = waiting[0]
                waiting = waiting.slice(1)
                done({ image: "overlay" + grabs })
            }
        }
    }

    QtObject {
        id: recording
        property var overlays: []
        function setOverlay(image) { overlays = overlays.concat([image]) }
    }

    TestCase {
        name: "RecordingGrab"

        function init() {
            var layer = centralModule.canvasLayer
            layer.waiting = []
            layer.sizes = []
            layer.refuse = false
            layer.visible = true
            layer.grabs = 0
            recording.overlays = []
            global.overlayGrabSince = 0
            global.overlayStale = false
        }

        function test_oneGrabAtATimeAndAChangeMeanwhileIsGrabbedAfter() {
            var layer = centralModule.canvasLayer
            verify(global.grabRecordingOverlay())
            compare(layer.sizes, [global.recordingFrameSize])
            // Changes while the grab is out ask for one more grab, after the answer.
            verify(!global.grabRecordingOverlay())
            verify(!global.grabRecordingOverlay())
            compare(layer.waiting.length, 1)
            layer.answer()
            compare(recording.overlays, ["overlay1"])
            compare(layer.grabs, 2)
            compare(layer.waiting.length, 1)
            layer.answer()
            compare(recording.overlays, ["overlay1", "overlay2"])
            // Nothing changed since: no further grab.
            compare(layer.grabs, 2)
            verify(global.grabRecordingOverlay())
        }

        function test_aRefusedGrabOrAHiddenLayerRecordsNoOverlay() {
            var layer = centralModule.canvasLayer
            layer.refuse = true
            verify(!global.grabRecordingOverlay())
            compare(recording.overlays, [null])
            layer.refuse = false
            layer.visible = false
            verify(!global.grabRecordingOverlay())
            compare(recording.overlays, [null, null])
            compare(layer.grabs, 0)
            layer.visible = true
            verify(global.grabRecordingOverlay())
        }

        function test_anUnansweredGrabStopsHoldingAfterASecond() {
            var layer = centralModule.canvasLayer
            verify(global.grabRecordingOverlay())
            global.overlayGrabSince = Date.now() - 1001
            verify(global.grabRecordingOverlay())
            compare(layer.waiting.length, 2)
            // Every answer is handed on, the newest last.
            layer.answer()
            layer.answer()
            compare(recording.overlays.length, 2)
            verify(global.grabRecordingOverlay())
        }
    }
}
