import QtQuick 2.15
import QtQuick.Dialogs 1.3 as Dialogs
import Qt.labs.platform 1.1 as Platform

// Qt's own file or folder dialog, opened at a folder with openAt(path); `chosen` gives the local
// path the operator took: the item selected in the list or the path typed into the name box.
// The dialog is made afresh at each opening, so its name box starts empty (meaning the folder
// shown) and all of its texts, the side bar's among them, are in the language of the moment.
Item {
    id: root

    property string title: ""
    // A folder rather than a file.
    property bool selectFolder: false
    // A file to write: the dialog asks before replacing one.
    property bool saveFile: false
    property var nameFilters: []
    // Added by the dialog to a typed name without one, before it looks for a file to replace.
    property string defaultSuffix: ""
    property int modality: Qt.WindowModal

    // The dialog while it is open.
    property var dialog: null

    signal chosen(string path)

    function openAt(path) {
        if (dialog)
            return
        var start = global.pathToUrl(path)
        dialog = (selectFolder ? folderDialog : fileDialog).createObject(root, { folder: start })
        dialog.open()
        // A dialog's start folder only takes once the dialog exists, so it is given again.
        dialog.folder = start
    }
    function finish(url) {
        var done = dialog
        dialog = null
        done.destroy()
        if (url !== undefined)
            chosen(global.urlToLocalPath(url))
    }

    // The chosen folder is the one selected or typed (fileUrl); the folder shown only where
    // nothing was.
    Component {
        id: folderDialog
        Dialogs.FileDialog {
            title: root.title
            selectFolder: true
            modality: root.modality
            onAccepted: root.finish(String(fileUrl) !== "" ? fileUrl : folder)
            onRejected: root.finish()
        }
    }
    // This dialog hands its default suffix on to Qt's, which then checks the name with it.
    Component {
        id: fileDialog
        Platform.FileDialog {
            title: root.title
            fileMode: root.saveFile ? Platform.FileDialog.SaveFile : Platform.FileDialog.OpenFile
            nameFilters: root.nameFilters
            defaultSuffix: root.defaultSuffix
            modality: root.modality
            onAccepted: root.finish(file)
            onRejected: root.finish()
        }
    }
}
