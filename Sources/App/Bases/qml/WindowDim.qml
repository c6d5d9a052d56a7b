import QtQuick
import Quillora

// A modal layer drawn in the screens' column (the results' backdrop) dims the
// window beside the column too, as a sheet's dimming does: this is that part,
// under the column, over the window's background, while it is visible.
Rectangle {
    // The screen whose window it dims.
    required property Item screen
    parent: screen.Window.contentItem ?? screen
    anchors.fill: parent
    z: 0.5 // over the window's background (0), under the column (1)
}
