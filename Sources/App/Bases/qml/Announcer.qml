import QtQuick
import Quillora

// A live region: what a screen reader should say without the focus moving
// (the captions are written, a caption was copied). Each message shows the
// region as a notification for a few seconds, the way assistive technology is told
// of news; at rest it is out of the tree.
Item {
    id: announcer
    objectName: "announcer"
    property string message
    // How long a message stays in the tree to be read again.
    property int holdMs: 5000

    function announce(text) {
        announcer.message = text
        announcer.visible = false // a second message in a row is news too
        announcer.visible = true
        hold.restart()
    }

    visible: false
    width: 1
    height: 1
    Accessible.role: Accessible.Notification
    Accessible.name: announcer.message
    Accessible.ignored: !announcer.visible

    Timer { id: hold; interval: announcer.holdMs; onTriggered: announcer.visible = false }
}
