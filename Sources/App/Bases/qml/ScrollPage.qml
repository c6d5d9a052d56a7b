import QtQuick
import QtQuick.Controls
import Quillora

// The one way a screen, a sheet or the results scroll in a window shorter
// than they are: a vertical Flickable that moves only when its content is
// taller than it, stops at its ends, shows a thin bar while it can move, and
// brings a control that takes the keyboard focus into sight. Content goes
// inside, with its height as `contentHeight`; at the design size nothing
// scrolls and the page looks as if it were not there.
Flickable {
    id: page
    // Room kept above and below a control brought into sight.
    property real focusMargin: 12 * Theme.k
    readonly property bool scrolls: contentHeight > height + 0.5

    contentWidth: width
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    interactive: scrolls
    ScrollBar.vertical: ScrollBar {
        objectName: "scrollPageBar"
        // Always there while there is more to see: the desktop's cue that a page scrolls.
        policy: page.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        Accessible.name: qsTr("Scroll")
        Accessible.ignored: !visible
    }

    // Scrolls as little as it takes to show `item` (one of the page's own),
    // its top first when it is taller than the page.
    function reveal(item) {
        if (!item || !page.scrolls)
            return
        const r = item.mapToItem(page.contentItem, 0, 0, item.width, item.height)
        const top = r.y - page.focusMargin
        const bottom = r.y + r.height + page.focusMargin
        let y = page.contentY
        if (bottom > y + page.height)
            y = bottom - page.height
        if (top < y)
            y = top
        page.contentY = Math.max(0, Math.min(y, page.contentHeight - page.height))
    }

    function owns(item) {
        for (let p = item; p; p = p.parent) {
            if (p === page.contentItem)
                return true
            if (p === page)
                return false
        }
        return false
    }

    // Keyboard users: Tab into a control below the fold and it comes into sight.
    Connections {
        target: page.Window
        function onActiveFocusItemChanged() {
            const item = page.Window.activeFocusItem
            if (item && page.owns(item))
                page.reveal(item)
        }
    }
}
