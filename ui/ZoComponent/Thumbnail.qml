import QtQuick 2.15

// Capture animation: the saved photo's thumbnail flies from the picture to the window's corner,
// shrinking and fading.
Image {
    id: root

    // The displayed picture item the thumbnail starts over.
    property Item picture: null
    readonly property bool turned: window.rotationAngle === 90 || window.rotationAngle === 270
    property alias animation: flight

    width: picture ? (turned ? picture.height : picture.width) : 0
    height: picture ? (turned ? picture.width : picture.height) : 0
    transformOrigin: Item.TopLeft
    fillMode: Image.Stretch
    cache: false
    asynchronous: false
    opacity: 0
    visible: opacity > 0

    function startAnimation() {
        flight.stop()
        source = "image://ImageProvider/mainThumnail/" + Math.random()
        // Over the painted picture, which turns about its centre.
        var centre = picture ? picture.mapToItem(null, picture.width / 2, picture.height / 2) : Qt.point(0, 0)
        var start = parent ? parent.mapFromItem(null, centre.x - width / 2, centre.y - height / 2) : centre
        xFlight.from = start.x
        yFlight.from = start.y
        flight.start()
    }

    ParallelAnimation {
        id: flight
        NumberAnimation { id: xFlight; target: root; property: "x"; to: 0; duration: 1500; easing.type: Easing.InQuint }
        NumberAnimation { id: yFlight; target: root; property: "y"; to: 0; duration: 1500; easing.type: Easing.InQuint }
        NumberAnimation { target: root; property: "scale"; from: 0.8; to: 0.1; duration: 1500; easing.type: Easing.InQuint }
        NumberAnimation { target: root; property: "opacity"; from: 1; to: 0; duration: 1500; easing.type: Easing.InQuint }
    }
}
