import QtQuick
import QtQuick.Controls
import Quillora

// Draws what the system would draw on a phone: alerts and the photo library
// sheet. Its "Browse…" button hands over to the desktop's file dialog.
Item {
    id: host
    required property QtObject platform
    property alias alerts: alertHost
    property alias photoLibrary: librarySheet

    AlertHost { id: alertHost; anchors.fill: parent }

    Connections {
        target: host.platform
        function onAlertRequested(title, message, buttonTitle, cancelStyle) {
            alertHost.present(title, message, buttonTitle, cancelStyle)
        }
        function onPhotoPickerRequested(maxCount) { librarySheet.open() }
        function onShareSheetRequested(text) { shareSheet.present(text) }
        function onPageRequested(title, markdown) { pageSheet.present(title, markdown) }
    }

    PhotoLibrarySheet {
        id: librarySheet
        parent: Overlay.overlay
        platform: host.platform
        onPicked: (fileUrl) => host.platform.finishPhotoPick([fileUrl])
        onDismissed: host.platform.cancelPhotoPick()
        onBrowseRequested: host.browse()
    }

    ShareSheet {
        id: shareSheet
        parent: Overlay.overlay
        platform: host.platform
    }

    PageSheet {
        id: pageSheet
        parent: Overlay.overlay
    }

    function browse() { host.platform.browsePhotos() }
}
