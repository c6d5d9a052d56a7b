import QtQuick
import QtQuick.Controls
import Quillora

// Draws the screen the navigation controller presents as a bottom sheet. The
// controller owns the screen and its view; this host shows the view, closes
// the sheet when asked, and reports when the sheet is up and when it is gone.
// The window makes it the first time a sheet is presented.
BottomSheet {
    id: host
    objectName: "sheetHost"
    required property QtObject navigation
    property Item screen: null

    parent: Overlay.overlay

    function present(item, sheetTopInset) {
        host.sheetTopInset = sheetTopInset
        host.screen = item
        item.parent = host.contentItem
        item.anchors.fill = host.contentItem
        host.open()
    }

    Connections {
        target: host.navigation
        function onDismissSheet(animated) { host.finish() }
    }

    onOpened: {
        if (host.screen)
            host.screen.forceActiveFocus()
        host.navigation.sheetDidOpen()
    }
    onClosed: {
        if (host.screen) {
            host.screen.anchors.fill = undefined
            host.screen.parent = null
            host.screen = null
        }
        host.navigation.sheetDidClose()
    }
}
