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
    // The gap the presenting screen asked for. A screen that gives its whole
    // height as implicitHeight gets a smaller gap in a window too short for
    // it, down to the gap kept in any window for the dimmed screen to show.
    property real requestedTopInset: 0
    readonly property real leastTopInset: 35

    parent: Overlay.overlay
    sheetTopInset: {
        const wanted = host.screen ? host.screen.implicitHeight : 0
        if (wanted <= 0 || !host.parent)
            return host.requestedTopInset
        return Math.max(Math.min(host.requestedTopInset, host.leastTopInset),
                        Math.min(host.requestedTopInset, host.parent.height - wanted))
    }

    function present(item, sheetTopInset) {
        host.requestedTopInset = sheetTopInset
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
