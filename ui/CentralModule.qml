import QtQuick 2.15
import QtQuick.Controls 2.15
import "BasicComponent"
import "ZoComponent"

// Centre of the main screen: the picture with its measurement canvas, the video player or the
// report by `displayMode`. The picture can be zoomed, dragged, rotated and mirrored.
Rectangle {
    id: root
    color: "#1D1D1D"
    clip: true

    property int displayMode: BasicData.DisplayStream
    property string imageSource: ""
    property alias displayImage: displayImage
    property string videoSource: ""
    property alias isoSlider: isoSlider
    property bool busyIndicatorVisible: false
    // Height of what lies over the centre's bottom edge (the sub-menu strip): controls that must
    // stay usable keep clear of it.
    property real bottomInset: 0
    // Width of what lies over the centre's right edge (the measurement panel's collapsed strip).
    property real rightInset: 0
    property alias zoReport: reportPage
    property alias canvasLayer: canvasLayer
    property alias gainSelector: gainSelector
    property alias videoPlayer: videoPlayer

    // Zoom state of the picture item.
    property int x_scale: -2
    readonly property real x_step: pictureView.width / 8
    readonly property real y_step: pictureView.height / 8
    readonly property bool pictureLoaded: displayImage.status === Image.Ready
                                          && displayImage.sourceSize.width > 0
    readonly property real realScaled: pictureLoaded ? displayImage.width / 768 : 0
    readonly property real widthScaled: pictureLoaded ? displayImage.width / displayImage.sourceSize.width : 0

    // Wheel turns smaller than a notch (touchpads, high-resolution wheels) add up here.
    property int wheelRemainder: 0

    // Centres the picture at its size for the current zoom, whether or not its bindings have
    // caught up with a size change yet.
    function centrePicture() {
        var w = pictureView.width + x_scale * pictureView.width / 8
        var h = w * global.tempResolute[1] / global.tempResolute[0]
        displayImage.x = (pictureView.width - w) / 2
        displayImage.y = (pictureView.height - h) / 2
    }

    // step > 1 zooms in, 1 shows 100 %, between 0 and 1 zooms out, 0 fits; negative does nothing.
    function zoom(step, notice, originX, originY) {
        if (notice === undefined)
            notice = true
        if (step === 0) {
            // Fitting also applies without a picture, so a new device never starts zoomed in.
            x_scale = -2
            centrePicture()
        } else {
            if (!pictureLoaded || displayImage.width <= 0 || displayImage.height <= 0 || step < 0)
                return
            if (originX === undefined)
                originX = displayImage.width / 2
            if (originY === undefined)
                originY = displayImage.height / 2
            if (step > 1) {
                if (realScaled < 4) {
                    displayImage.x -= x_step * originX / displayImage.width
                    displayImage.y -= y_step * originY / displayImage.height
                    x_scale += 1
                }
            } else if (step === 1) {
                x_scale = Math.trunc(Math.max((displayImage.sourceSize.width - pictureView.width) / x_step,
                                              (displayImage.sourceSize.height - pictureView.height) / y_step))
                centrePicture()
            } else if (x_scale > -4) {
                displayImage.x += x_step * originX / displayImage.width
                displayImage.y += y_step * originY / displayImage.height
                x_scale -= 1
            }
        }
        canvasLayer.requestPaint()
        if (notice && pictureLoaded)
            toast.show("X " + realScaled.toFixed(1), 1500)
    }

    // Whole wheel notches only; a partial turn waits for the rest of its notch.
    function wheelZoom(angleDeltaY) {
        wheelRemainder += angleDeltaY
        var notches = Math.trunc(wheelRemainder / 120)
        if (notches === 0)
            return
        wheelRemainder -= notches * 120
        zoom(notches + 1.5)
    }

    function rotate(direction, notice) {
        if (notice === undefined)
            notice = true
        if (direction > 0)
            controller.rotate = (controller.rotate + 90) % 360
        else if (direction === 0)
            controller.rotate = 0
        canvasLayer.requestPaint()
        if (notice)
            toast.show(qsTr("Rotated ") + controller.rotate + qsTr("°") + qsTr(" clockwise"), 1500)
    }

    function mirror(direction, notice) {
        if (notice === undefined)
            notice = true
        if (direction > 0)
            controller.flip = controller.flip ^ 1
        else if (direction < 0)
            controller.flip = controller.flip ^ 2
        else
            controller.flip = 0
        canvasLayer.requestPaint()
        if (notice)
            toast.show(qsTr("Current mirror:") + global.mirrorString, 1500)
    }

    function resetTransform(notice) {
        zoom(0, notice)
        rotate(0, notice)
        mirror(0, notice)
    }

    // Names the main screen uses for the same resets.
    function resetView(withNotice) { resetTransform(withNotice) }
    function zoomToFit(withNotice) { zoom(0, withNotice) }

    // Gain ranges as the selector shows them, the camera model's, in the display unit without decimals.
    function gainRangeText(value) {
        function t(c) { return global.tempUnitFromC(c).toFixed(0) + window.tempUnitString }
        if (value >= 2)
            return qsTr("Auto")
        var range = window.raphoDeviceInfo.gainRanges[value === 1 ? 1 : 0]
        return t(range[0]) + "~" + t(range[1])
    }

    Item {
        id: pictureView
        anchors.fill: parent
        visible: root.displayMode === BasicData.DisplayStream || root.displayMode === BasicData.DisplayPhoto
        onWidthChanged: root.centrePicture()
        onHeightChanged: root.centrePicture()

        Rectangle {
            anchors.fill: parent
            color: "black"
        }

        Image {
            id: placeholderLogo
            anchors.centerIn: parent
            width: parent.width * 0.15
            height: parent.height * 0.15
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(width * 2, height * 2)
            source: "qrc:/image/logo.svg"
            visible: root.displayMode === BasicData.DisplayStream && !window.isStreaming
        }

        // Drags the picture; presses the canvas does not take come here.
        MouseArea {
            id: dragArea
            anchors.fill: parent
            drag.target: displayImage
            drag.minimumX: -displayImage.width / 2
            drag.maximumX: Math.max(pictureView.width - displayImage.width, displayImage.width / 2)
            drag.minimumY: -displayImage.height / 2
            drag.maximumY: Math.max(pictureView.height - displayImage.height, displayImage.height / 2)
            onWheel: root.wheelZoom(wheel.angleDelta.y)
        }

        Image {
            id: displayImage
            width: pictureView.width + root.x_scale * root.x_step
            height: width * global.tempResolute[1] / global.tempResolute[0]
            fillMode: Image.Stretch
            source: root.imageSource
            cache: false
            smooth: false
            asynchronous: false
            onWidthChanged: canvasLayer.requestPaint()
            Component.onCompleted: root.centrePicture()

            transform: [
                Scale {
                    origin.x: displayImage.width / 2
                    origin.y: displayImage.height / 2
                    xScale: (window.flip & 1) ? -1 : 1
                    yScale: (window.flip & 2) ? -1 : 1
                },
                Rotation {
                    origin.x: displayImage.width / 2
                    origin.y: displayImage.height / 2
                    angle: window.rotationAngle
                }
            ]

            CanvasLayer {
                id: canvasLayer
                anchors.fill: parent
                visible: root.pictureLoaded
                realScale: root.widthScaled
                pictureLoaded: root.pictureLoaded
            }
        }

        BusyIndicator {
            visible: root.busyIndicatorVisible && root.displayMode === BasicData.DisplayStream
                     && window.isConnected && !window.isStreaming
        }

        // Gain range selector, top left.
        Item {
            id: gainSelector
            x: 17
            y: 17
            width: gainLabel.implicitWidth + 24
            height: 30
            visible: window.isConnected
            property alias list: gainList

            Text {
                id: gainLabel
                anchors.verticalCenter: parent.verticalCenter
                text: root.gainRangeText(controller.gain)
                color: "white"
                font: global.contentFont
            }
            Image {
                anchors.left: gainLabel.right
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                sourceSize: Qt.size(24, 24)
                source: "qrc:/image/arrow_down.svg"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: gainList.opened ? gainList.close() : gainList.open()
            }

            Popup {
                id: gainList
                y: parent.height + 4
                width: 145
                height: 120
                padding: 0
                modal: false
                closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
                background: Rectangle { color: "#2A2A2A"; radius: 8 }

                Timer {
                    id: closeTimer
                    interval: 100
                    onTriggered: gainList.close()
                }
                function choose(value) {
                    controller.gain = value
                    closeTimer.restart()
                }

                Column {
                    anchors.fill: parent
                    Repeater {
                        model: [1, 0, 2]
                        delegate: Item {
                            width: 145
                            height: 40
                            readonly property bool marked: Math.round(controller.gain) === modelData
                            Accessible.name: "gain_" + modelData
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.gainRangeText(modelData)
                                color: parent.marked ? global.accentColor : "white"
                                font: global.contentFont
                            }
                            Image {
                                anchors.right: parent.right
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: 14
                                height: 14
                                sourceSize: Qt.size(28, 28)
                                source: "qrc:/image/check.svg"
                                visible: parent.marked
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: gainList.choose(modelData)
                            }
                        }
                    }
                }
            }
        }

        ZoIsoSlider {
            id: isoSlider
            // 550 high, 30 px above the middle where the centre has room; in a smaller window it
            // shrinks and moves so that its labels and lock stay inside the free part.
            readonly property real margin: 15
            readonly property real freeBottom: parent.height - root.bottomInset - margin
            anchors.right: parent.right
            anchors.rightMargin: margin + root.rightInset
            width: 45
            height: Math.max(0, Math.min(550, freeBottom - margin))
            y: Math.max(margin, Math.min(parent.height / 2 - 30 - height / 2, freeBottom - height))
        }
    }

    VideoMediaPlayer {
        id: videoPlayer
        anchors.fill: parent
        visible: root.displayMode === BasicData.DisplayVideo
        source: root.videoSource
    }

    ZoReport {
        id: reportPage
        anchors.fill: parent
        bottomInset: root.bottomInset
        visible: root.displayMode === BasicData.DisplayReport
    }
}
