import QtQuick 2.15
import "BasicComponent"

// Centre of the main screen: the picture, the video player or the report by `displayMode`.
Rectangle {
    id: root
    color: "#1D1D1D"
    clip: true

    property int displayMode: BasicData.DisplayStream
    property string imageSource: ""
    property alias displayImage: displayImage
    property string videoSource: ""
    property var isoSlider: null
    property bool busyIndicatorVisible: false
    property var zoReport: null

    // View resets used by the main screen; the picture view extends them with zoom and notices.
    function resetView(withNotice) {
        window.rotationAngle = 0
        window.flip = 0
        zoomToFit(withNotice)
    }
    function zoomToFit(withNotice) {}

    Image {
        id: displayImage
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        fillMode: Image.PreserveAspectFit
        visible: root.displayMode === BasicData.DisplayStream || root.displayMode === BasicData.DisplayPhoto
        source: root.imageSource
        cache: false
        smooth: false
    }

    BusyIndicator {
        visible: root.busyIndicatorVisible
    }
}
