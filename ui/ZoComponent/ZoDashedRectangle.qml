import QtQuick 2.15
import QtQuick.Controls 2.15
import "../BasicComponent"

// An image slot of the report page: shows one entry of the image store inside a dashed frame;
// while editable, the left half adds a local picture to the store under the slot's key and the
// right half removes it.
Item {
    id: root

    property string imageIndex: ""
    property string text: ""
    property string addText: qsTr("Add Image")
    property string deleteText: qsTr("Delete Image")
    property string imageName: (window.isDoubleInterface && image.status === Image.Ready)
                               ? window.connectedDevice + "\r\n" + qsTr("Aligned Visual Image") : ""
    property bool mouseEnable: true
    property url folder: global.pathToUrl(recording.capturePath)
    property color borderColor: "#2196F3"
    property color textColor: "lightgray"
    property var dashNumber: [8, 4]
    property alias image: image

    readonly property bool hovered: mouseEnable && mouseArea.containsMouse

    // An editable slot is pressed like a button (its two halves add and delete).
    Accessible.role: mouseEnable ? Accessible.Button : Accessible.Graphic
    readonly property bool leftHovered: hovered && mouseArea.mouseX < width / 2

    function reload() {
        image.source = ""
        if (visible && imageIndex !== "")
            image.source = "image://ImageProvider/" + imageIndex + "/" + Math.random()
    }

    onVisibleChanged: reload()
    onImageIndexChanged: reload()
    Component.onCompleted: reload()

    Canvas {
        id: frame
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 2
            ctx.strokeStyle = root.borderColor
            ctx.setLineDash(root.dashNumber)
            ctx.strokeRect(1, 1, width - 2, height - 2)
        }
        Connections {
            target: root
            function onBorderColorChanged() { frame.requestPaint() }
        }

        // The slot's own text, drawn with its frame (the report's export leaves both out); it
        // gives way to the hover texts.
        Text {
            anchors.centerIn: parent
            visible: !root.hovered
            text: root.text
            color: root.textColor
            font.family: "Arial"
            font.pixelSize: 20
        }
    }

    Image {
        id: image
        anchors.fill: parent
        anchors.margins: 2
        fillMode: Image.PreserveAspectFit
        cache: false
        asynchronous: false
    }

    // The hover texts break between words only, each inside its half; one that still does not
    // fit is set smaller, down to a legible floor.
    Rectangle {
        anchors.fill: parent
        visible: root.hovered
        color: Qt.rgba(0.83, 0.83, 0.83, 0.5)
        border.width: 1
        border.color: "#1D1D1D"
        Text {
            x: 0
            width: parent.width / 2
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            leftPadding: 2
            rightPadding: 2
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPointSize: 9
            text: root.addText
            font: global.contentFont
            color: root.leftHovered ? "black" : "darkgray"
        }
        Text {
            x: parent.width / 2
            width: parent.width / 2
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            leftPadding: 2
            rightPadding: 2
            wrapMode: Text.WordWrap
            fontSizeMode: Text.Fit
            minimumPointSize: 9
            text: root.deleteText
            font: global.contentFont
            color: root.leftHovered ? "darkgray" : "black"
        }
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        enabled: root.mouseEnable
        hoverEnabled: true
        onClicked: {
            if (mouse.x < width / 2) {
                fileDialog.openAt(global.urlToLocalPath(root.folder))
            } else {
                displayProvider.deleteImage(root.imageIndex)
                root.imageName = ""
                root.reload()
            }
        }
    }

    ZoFileDialog {
        id: fileDialog
        title: qsTr("Select Image")
        nameFilters: [qsTr("Image files (*.jpg *.png)")]
        onChosen: {
            displayProvider.addImageFromLocal(root.imageIndex, path)
            root.imageName = path.replace(/^.*[\\\/]/, "")
            root.reload()
        }
    }
}
