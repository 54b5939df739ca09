import QtQuick 2.15
import QtQuick.Controls 2.15
import AlbumModel 1.0
import "../BasicComponent"

// The album of the Photos tab: the capture folder's photos and videos, newest first, with
// thumbnails, selection, rename, delete and "Open Folder". A double click opens an entry through
// the left panel's openAlbumFile.
Item {
    id: root

    // [modification time "hh:mm:ss", file name] per file, in the model's order.
    readonly property var filesGrouped: albumModel.timesAndNames
    property var selectedFiles: []
    property string selectedFileName: ""
    readonly property string capturePath: recording.capturePath
    property alias list: list
    property alias contextMenu: contextMenu
    property alias renameBox: renameBox

    function thumbnailPath(name) { return albumModel.thumbnailPath(name) }

    // Makes the model read the folder again (a saved photo, a rename or a removal).
    function refresh() { albumModel.refresh() }

    function isSelected(name) { return selectedFiles.indexOf(name) >= 0 }

    function press(name, button, modifiers) {
        selectedFileName = name
        list.forceActiveFocus()
        var next = selectedFiles.slice()
        if (button === Qt.LeftButton && (modifiers & Qt.ControlModifier)) {
            var at = next.indexOf(name)
            if (at >= 0)
                next.splice(at, 1)
            else
                next.push(name)
        } else if (!(button === Qt.RightButton && isSelected(name))) {
            next = [name]
        }
        selectedFiles = next
    }

    function deleteSelected() {
        var names = selectedFiles.slice()
        msgPopup.message = qsTr("Are you sure to delete this file(s)?")
        msgPopup.confirmFun = function () {
            // The selection goes only when every file went.
            if (recording.removeFiles(names))
                root.selectedFiles = []
            root.refresh()
        }
        msgPopup.open()
    }

    AlbumModel {
        id: albumModel
        folder: root.capturePath
        // While hidden the album does not follow the folder; it reads it again when shown.
        active: root.visible
    }

    Connections {
        target: recording
        function onQmlRefreshImage() { root.refresh() }
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        clip: true
        topMargin: 20
        bottomMargin: 20
        spacing: 8
        flickDeceleration: 2500
        boundsBehavior: Flickable.StopAtBounds
        model: albumModel
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row
            readonly property string fileName: model.fileName
            readonly property bool selected: root.isSelected(fileName)
            readonly property bool video: fileName.endsWith(".mp4")
            // Thumbnails load only for rows inside the visible part of the list.
            readonly property bool inView: y + height >= list.contentY && y < list.contentY + list.height
            width: list.width
            height: 70
            radius: 8
            color: selected ? "#40FFFFFF" : (rowArea.containsMouse ? "#30FFFFFF" : "transparent")
            border.width: selected ? 1 : 0
            border.color: "#606060"
            Accessible.role: Accessible.ListItem
            Accessible.name: "btn_image" + index

            Item {
                id: thumb
                width: 58
                height: 58
                anchors.left: parent.left
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                Image {
                    id: thumbImage
                    anchors.fill: parent
                    anchors.margins: 1
                    asynchronous: true
                    cache: false
                    sourceSize: Qt.size(256, 192)
                    fillMode: Image.PreserveAspectCrop
                    source: row.inView ? leftMenu.pathToUrl(model.thumbnail) : ""
                }
                Image {
                    visible: row.video
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    sourceSize: Qt.size(44, 44)
                    source: "qrc:/image/play.svg"
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: "#404040"
                }
            }
            Column {
                anchors.left: thumb.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    width: parent.width
                    text: row.fileName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.bold: true
                    color: "#CCCCCC"
                }
                Text {
                    width: parent.width
                    text: model.time
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: "#999999"
                }
            }
            ZoToolTip {
                // The row's menu opens under the pointer, where the tip would cover it.
                visible: rowArea.containsMouse && !contextMenu.visible
                text: row.fileName
            }
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressed: root.press(row.fileName, mouse.button, mouse.modifiers)
                onClicked: {
                    if (mouse.button === Qt.RightButton)
                        contextMenu.popup()
                }
                onDoubleClicked: {
                    if (mouse.button === Qt.LeftButton)
                        leftMenu.openAlbumFile(root.selectedFileName)
                }
            }
        }
    }

    ZoMenu {
        id: contextMenu
        width: Math.max(130, contentWidth + leftPadding + rightPadding)
        backgroundColor: "#161616"
        borderColor: "#161616"
        radius: 8
        ZoMenuItem {
            text: qsTr("Rename")
            clickAbled: root.selectedFiles.length === 1
            Accessible.name: "menu_album_rename"
            onTriggered: {
                if (clickAbled)
                    renameBox.openFor(root.selectedFiles[0])
            }
        }
        ZoMenuItem {
            text: qsTr("Delete")
            Accessible.name: "menu_album_delete"
            onTriggered: root.deleteSelected()
        }
        ZoMenuItem {
            text: qsTr("Open Folder")
            Accessible.name: "menu_album_open_folder"
            onTriggered: Qt.openUrlExternally(leftMenu.pathToUrl(root.capturePath))
        }
    }

    // The rename box: the current name and a field for the new one without its suffix.
    Popup {
        id: renameBox
        anchors.centerIn: Overlay.overlay
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        leftPadding: 20
        rightPadding: 20
        bottomPadding: confirmButton.height + 15
        property string oldName: ""
        readonly property bool acceptable: /^[A-Za-z0-9_]+$/.test(nameField.text)
        property alias nameField: nameField
        property alias btnConfirm: confirmButton

        function openFor(name) {
            oldName = name
            nameField.text = name.substring(0, name.length - 4)
            open()
            nameField.forceActiveFocus()
        }
        function confirm() {
            var newName = nameField.text + (oldName.endsWith("jpg") ? ".jpg" : ".mp4")
            close()
            var ok = recording.renameFile(oldName, newName)
            toast.show(ok ? qsTr("Rename successfully") : qsTr("Rename failed"), 1500)
            if (ok)
                root.selectedFiles = [newName]
            root.refresh()
        }

        contentItem: Item {
            implicitWidth: 300
            implicitHeight: 100
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 12
                Text {
                    width: parent.width
                    text: renameBox.oldName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignHCenter
                    font: global.titleFont
                    color: "#CCCCCC"
                }
                TextLineInput {
                    id: nameField
                    width: parent.width
                    textColor: "#CCCCCC"
                    // A letter the name cannot hold stays shown; the notice says what it may hold.
                    onTextEdited: {
                        if (text !== "" && !renameBox.acceptable)
                            toast.show(qsTr("A name holds only letters, digits and underscores"), 2500)
                    }
                    background: Rectangle {
                        color: "#333333"
                        radius: 4
                        border.width: 1
                        border.color: renameBox.acceptable ? "#606060" : "#C04040"
                    }
                    Accessible.name: "input_rename"
                }
            }
        }

        background: ZoShadowRectangle {
            radius: 10
            isDropShadow: true
            shadowColor: "grey"
            color: "#333333"
            Row {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 15
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 30
                IconButton {
                    width: 110
                    height: 40
                    radius: 20
                    text: qsTr("Cancel")
                    backgroundColor: "#4C4C4C"
                    isGradient: true
                    Accessible.name: "message_btn_cancle"
                    onClicked: renameBox.close()
                }
                IconButton {
                    id: confirmButton
                    width: 110
                    height: 40
                    radius: 20
                    enabled: renameBox.acceptable
                    text: qsTr("Confirm")
                    textColor: "black"
                    backgroundColor: "#F8B616"
                    isGradient: true
                    Accessible.name: "message_btn_confirm"
                    onClicked: renameBox.confirm()
                }
            }
        }
    }
}
