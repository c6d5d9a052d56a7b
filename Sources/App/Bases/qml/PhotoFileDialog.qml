import QtQuick
import QtQuick.Window
import QtQuick.Dialogs
import Quillora

// The system file dialog for photos: several files at once, images only,
// starting in the pictures folder. A native dialog (from a platform theme or
// the desktop portal) opens in its own window anyway; Qt's own dialog is
// drawn inside a window, and the app's phone-sized one is too narrow for it,
// so it then gets a window of its own.
Item {
    id: root
    property var hostWindow: null
    property url startFolder
    readonly property bool opened: dialog.visible
    readonly property alias ownWindow: ownWindow
    readonly property alias dialog: dialog
    signal accepted(var urls)
    signal rejected()

    function open() {
        const narrow = !root.hostWindow || root.hostWindow.width < 640
        dialog.parentWindow = narrow ? ownWindow : root.hostWindow
        dialog.currentFolder = root.startFolder
        dialog.open()
        // Qt's own dialog is a popup in its parent window's overlay: show that
        // window. A native dialog leaves the overlay empty and needs none.
        if (narrow && ownWindow.Overlay.overlay && ownWindow.Overlay.overlay.children.length > 0) {
            ownWindow.show()
            ownWindow.requestActivate()
        }
    }

    function close() {
        if (dialog.visible)
            dialog.reject()
    }

    Window {
        id: ownWindow
        objectName: "photoFileDialogWindow"
        title: "Choose photos \u2014 Quillora"
        width: 760
        height: 540
        minimumWidth: 560
        minimumHeight: 400
        transientParent: root.hostWindow
        modality: Qt.ApplicationModal
        color: Theme.screenBackground
        // Closing the window is cancelling the dialog.
        onClosing: root.close()
    }

    FileDialog {
        id: dialog
        objectName: "photoFileDialog"
        title: "Choose photos"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.heic *.heif *.gif *.bmp *.JPG *.JPEG *.PNG *.WEBP *.HEIC)", "All files (*)"]
        onAccepted: {
            ownWindow.hide()
            root.accepted(selectedFiles)
        }
        onRejected: {
            ownWindow.hide()
            root.rejected()
        }
    }
}
