import QtQuick 2.15
import QtQuick.Controls 2.15
import "../BasicComponent"

// An image slot of the report page: shows one entry of the image store inside a dashed frame;
// while editable, the left half puts a local picture into the slot and the right half empties it.
// What the operator put there stays, with its caption, until `restore` gives the slot back to the
// picture of its key.
Item {
    id: root

    property string imageIndex: ""
    // The store key of the operator's picture; another than `imageIndex` when others write that
    // one (the frame pipeline writes the visible picture of each redrawn photo).
    property string localIndex: imageIndex
    property string text: ""
    property string addText: qsTr("Add Image")
    property string deleteText: qsTr("Delete Image")
    // Whether the operator put a picture into the slot (`chosenName` names it) or emptied it.
    property bool chosen: false
    property string chosenName: ""
    readonly property string shownIndex: chosen ? (chosenName === "" ? "" : localIndex) : imageIndex
    property string imageName: chosen ? chosenName
                                      : (window.isDoubleInterface && image.status === Image.Ready)
                                        ? window.connectedDevice + "\r\n" + qsTr("Aligned Visual Image") : ""
    property bool mouseEnable: true
    // Where the dialog for a picture opens.
    property string folder: recording.capturePath
    property color borderColor: "#2196F3"
    property color textColor: "lightgray"
    property var dashNumber: [8, 4]
    property alias image: image

    readonly property bool hovered: mouseEnable && mouseArea.containsMouse

    // An editable slot is pressed like a button (its two halves add and delete).
    Accessible.role: mouseEnable ? Accessible.Button : Accessible.Graphic
    readonly property bool leftHovered: hovered && mouseArea.mouseX < width / 2

    // An empty entry is not asked for: the engine would warn of it.
    function reload() {
        image.source = ""
        if (visible && shownIndex !== "" && displayProvider.hasImage(shownIndex))
            image.source = "image://ImageProvider/" + shownIndex + "/" + Math.random()
    }
    // Shows the picture of the slot's key and its caption again.
    function restore() {
        chosen = false
        chosenName = ""
        reload()
    }

    onVisibleChanged: reload()
    onShownIndexChanged: reload()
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
                fileDialog.openAt(root.folder)
            } else {
                displayProvider.deleteImage(root.localIndex)
                root.chosen = true
                root.chosenName = ""
                root.reload()
            }
        }
    }

    ZoFileDialog {
        id: fileDialog
        title: qsTr("Select Image")
        nameFilters: [qsTr("Image files (*.jpg *.png)")]
        // A file that is no picture is refused with the reason; the slot keeps what it shows.
        onChosen: {
            var name = path.replace(/^.*[\\\/]/, "")
            if (!displayProvider.addImageFromLocal(root.localIndex, path)) {
                toast.show(qsTr("Not a readable image:") + " " + name, 2500)
                return
            }
            root.chosen = true
            root.chosenName = name
            root.reload()
        }
    }
}
