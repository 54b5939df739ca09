import QtQuick 2.15
import QtQuick.Controls 2.15
import VideoFrameProvider 1.0
import "../BasicComponent"

// The video player of the centre: the playing picture above a row with play/pause, the position
// slider and the time.
Rectangle {
    id: root
    color: "black"

    property alias source: videoitem.source
    property alias videoitem: videoitem
    property alias positionSlider: positionSlider

    VideoFrameProvider {
        id: videoitem
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: controlRow.top
    }

    Item {
        id: controlRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.bottomMargin: 5
        height: 45

        IconButton {
            id: playButton
            width: 30
            height: 30
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool playing: videoitem.playState === 0
            source: playing ? "qrc:/image/pause.svg" : "qrc:/image/play.svg"
            iconWidth: 20
            iconHeight: 20
            tipText: playing ? qsTr("Pause") : qsTr("Play")
            Accessible.name: "btn_video_play_pause"
            onClicked: playing ? videoitem.pause() : videoitem.play()
        }

        ZoSlider {
            id: positionSlider
            anchors.left: playButton.right
            anchors.leftMargin: 10
            anchors.right: timeLabel.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            from: 0
            to: Math.max(videoitem.duration, 0)
            stepSize: 1
            value: videoitem.position
            handleWidth: 14
            handleHeight: 14
            Accessible.name: "slider_video_position"
            // Only a move by hand seeks; following the playback does not.
            onMoved: videoitem.position = Math.round(value)
        }

        Text {
            id: timeLabel
            width: 120
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 14
            color: "#CCCCCC"
            text: global.toTime(videoitem.position) + "/" + global.toTime(videoitem.duration)
            Accessible.name: "text_video_time"
        }
    }
}
