import QtQuick
import QtQuick.Controls
import Quillora

// Draws what the system would draw on a phone: alerts and the photo library
// sheet. Its "Browse…" button hands over to the desktop's file dialog.
// Each sheet is made the first time it is asked for (nothing of them is built
// or held while the app rests on a screen), then kept for the next time.
Item {
    id: host
    required property QtObject platform
    property alias alerts: alertHost

    AlertHost { id: alertHost; anchors.fill: parent }

    Connections {
        target: host.platform
        function onAlertRequested(title, message, buttonTitle, cancelStyle) {
            alertHost.present(title, message, buttonTitle, cancelStyle)
        }
        function onPhotoPickerRequested(maxCount) { host.sheet(libraryLoader).open() }
        function onShareSheetRequested(text) { host.sheet(shareLoader).present(text) }
        function onPageRequested(title, markdown) { host.sheet(pageLoader).present(title, markdown) }
    }

    function sheet(loader) {
        loader.active = true
        return loader.item
    }

    Loader {
        id: libraryLoader
        active: false
        sourceComponent: PhotoLibrarySheet {
            parent: Overlay.overlay
            platform: host.platform
            onPicked: (fileUrl) => host.platform.finishPhotoPick([fileUrl])
            onDismissed: host.platform.cancelPhotoPick()
            onBrowseRequested: host.browse()
        }
    }

    Loader {
        id: shareLoader
        active: false
        sourceComponent: ShareSheet {
            parent: Overlay.overlay
            platform: host.platform
        }
    }

    Loader {
        id: pageLoader
        active: false
        sourceComponent: PageSheet {
            parent: Overlay.overlay
        }
    }

    function browse() { host.platform.browsePhotos() }
}
