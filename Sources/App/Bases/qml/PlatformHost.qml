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
        function onPhotoPickerRequested(maxCount) {
            host.sheet(libraryLoader, "PhotoLibrarySheet.qml", { platform: host.platform }).open()
        }
        function onShareSheetRequested(text) {
            host.sheet(shareLoader, "ShareSheet.qml", { platform: host.platform }).present(text)
        }
        function onPageRequested(title, markdown) { host.sheet(pageLoader, "PageSheet.qml", {}).present(title, markdown) }
    }

    // Loaded by name, so that not even the sheet's type is compiled before it is needed.
    function sheet(loader, file, properties) {
        if (!loader.item) {
            properties.parent = Overlay.overlay
            loader.setSource(Qt.resolvedUrl(file), properties)
        }
        return loader.item
    }

    Loader { id: libraryLoader }
    Connections {
        target: libraryLoader.item
        function onPicked(fileUrl) { host.platform.finishPhotoPick([fileUrl]) }
        function onDismissed() { host.platform.cancelPhotoPick() }
        function onBrowseRequested() { host.browse() }
    }

    Loader { id: shareLoader }

    Loader { id: pageLoader }

    function browse() { host.platform.browsePhotos() }
}
