import QtQuick
import QtQuick.Controls
import Quillora

// A bottom sheet over the window, as wide as the screens' column and centred
// under it: the app's gradient with top corners of 30 points, a spring
// entrance, closed by dragging it down, by a tap outside or (on the desktop) by
// Escape. Content goes inside; `sheetTopInset` is the gap left above the sheet.
Drawer {
    id: sheet
    property real sheetTopInset: 80
    // How the sheet went away: "dismissed" (drag, tap outside, Escape) unless
    // the content closed it on purpose with finish().
    property bool finished: false
    signal dismissed()

    function finish() {
        finished = true
        close()
    }

    edge: Qt.BottomEdge
    width: parent ? Math.min(parent.width, Theme.columnWidth) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? parent.height - sheetTopInset : 0
    modal: true
    dim: true
    dragMargin: 0 // never opened by a drag from the edge, only by the app
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    focus: true
    padding: 0

    // Qt dims only the strip a bottom drawer spans: the dimming reaches
    // across the window here, beside the column too.
    Overlay.modal: Item {
        Rectangle {
            x: -parent.x
            width: sheet.parent ? sheet.parent.width : parent.width
            height: parent.height
            color: Qt.rgba(0, 0, 0, 0.35)
        }
    }

    enter: Transition {
        // A spring with damping 0.8: a short overshoot, settled in half a second.
        NumberAnimation { property: "position"; to: 1.0; duration: 500; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
    }
    exit: Transition {
        NumberAnimation { property: "position"; to: 0.0; duration: 250; easing.type: Easing.InCubic }
    }

    // A sheet takes the keyboard when it opens (the content's own first
    // control, or the sheet) and gives it back to where it was when it closes.
    property Item returnFocus: null
    onAboutToShow: {
        finished = false
        returnFocus = sheet.parent ? sheet.parent.Window.activeFocusItem : null
    }
    // While the sheet slides away something else may have taken the keyboard
    // (results a fast service wrote, an alert): that one keeps it.
    function keyboardStillLeftHere() {
        const window = sheet.parent ? sheet.parent.Window.window : null
        const now = window ? window.activeFocusItem : null
        if (!now || now === window.contentItem)
            return true
        // The popup's own item holds its background and content.
        const popupItem = sheet.contentItem ? sheet.contentItem.parent : null
        for (let item = now; item; item = item.parent)
            if (item === popupItem)
                return true
        return false
    }
    onClosed: {
        if (returnFocus && keyboardStillLeftHere())
            returnFocus.forceActiveFocus()
        returnFocus = null
        if (!finished)
            dismissed()
    }

    background: Item {
        clip: true
        Rectangle {
            // Rounded at the top only: the lower corners hang below the edge.
            width: parent.width
            height: parent.height + 30 * Theme.k
            radius: 30 * Theme.k
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0.0; color: Theme.gradientTop }
                GradientStop { position: 1.0; color: Theme.gradientBottom }
            }
        }
    }

    contentItem: Item {
        id: body
    }
}
