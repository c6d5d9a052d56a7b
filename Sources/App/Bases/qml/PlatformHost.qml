import QtQuick
import QtQuick.Window
import Quillora

// Draws what the system would draw on a phone: alerts, the photo library sheet
// and, behind its "Browse…" button, the file dialog.
Item {
    id: host
    required property QtObject platform
    property alias alerts: alertHost
    property alias photoLibrary: librarySheet
    readonly property var fileDialog: fileDialogLoader.item

    AlertHost { id: alertHost; anchors.fill: parent }

    Connections {
        target: host.platform
        function onAlertRequested(title, message, buttonTitle, cancelStyle) {
            alertHost.present(title, message, buttonTitle, cancelStyle)
        }
        function onPhotoPickerRequested(maxCount) { librarySheet.open() }
    }

    PhotoLibrarySheet {
        id: librarySheet
        parent: Overlay.overlay
        platform: host.platform
        onPicked: (fileUrl) => host.platform.finishPhotoPick([fileUrl])
        onDismissed: host.platform.cancelPhotoPick()
        onBrowseRequested: host.browse()
    }

    function browse() {
        if (!host.platform.fileDialogAvailable) {
            host.platform.cancelPhotoPick()
            host.platform.reportFileDialogUnavailable()
            return
        }
        fileDialogLoader.active = true
        fileDialogLoader.item.open()
    }

    // Made on first use only, and only when the start-up check found every
    // module it needs: a missing one then means an alert, never a crash.
    Loader {
        id: fileDialogLoader
        active: false
        sourceComponent: PhotoFileDialog {
            hostWindow: host.Window.window
            startFolder: host.platform.browseFolder
            onAccepted: (urls) => host.platform.finishPhotoPick(urls)
            onRejected: host.platform.cancelPhotoPick()
        }
    }
}
