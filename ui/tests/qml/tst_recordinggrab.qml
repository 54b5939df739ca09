import QtQuick 2.15
import QtTest 1.15
import "qrc:/ui"

// The recorder's feed against a picture whose grabs are answered only when the test says so.
Item {
    id: window
    width: 200
    height: 200

    property int flip: 1
    property int rotationAngle: 90

    QmlGlobal { id: global }

    QtObject {
        id: centralModule
        property QtObject displayImage: QtObject {
            property var waiting: []
            property bool refuse: false
            function grabToImage(done) {
                if (refuse)
                    return false
                waiting = waiting.concat([done])
                return true
            }
            function answer() {
                var done = waiting[0]
                waiting = waiting.slice(1)
                done({ image: "frame" })
            }
        }
    }

    QtObject {
        id: recording
        property var frames: []
        function addOneFrame(image, flip, rotate) { frames = frames.concat([[image, flip, rotate]]) }
    }

    TestCase {
        name: "RecordingGrab"

        function init() {
            centralModule.displayImage.waiting = []
            centralModule.displayImage.refuse = false
            recording.frames = []
            global.recordingGrabSince = 0
        }

        function test_oneGrabAtATime() {
            var picture = centralModule.displayImage
            verify(global.grabForRecording())
            // Camera frames while the grab is out ask for no further grab.
            verify(!global.grabForRecording())
            verify(!global.grabForRecording())
            compare(picture.waiting.length, 1)
            picture.answer()
            compare(recording.frames, [["frame", 1, 90]])
            // Answered: the next frame grabs again.
            verify(global.grabForRecording())
            compare(picture.waiting.length, 1)
        }

        function test_aRefusedGrabHoldsNothingBack() {
            centralModule.displayImage.refuse = true
            verify(!global.grabForRecording())
            centralModule.displayImage.refuse = false
            verify(global.grabForRecording())
        }

        function test_anUnansweredGrabStopsHoldingAfterASecond() {
            var picture = centralModule.displayImage
            verify(global.grabForRecording())
            global.recordingGrabSince = Date.now() - 1001
            verify(global.grabForRecording())
            compare(picture.waiting.length, 2)
            // The late answer of the first grab hands its frame on but does not free the second.
            picture.answer()
            compare(recording.frames.length, 1)
            verify(!global.grabForRecording())
            picture.answer()
            verify(global.grabForRecording())
        }
    }
}
