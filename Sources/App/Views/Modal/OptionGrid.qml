import QtQuick
import Quillora

// The pickers' grid: the controller's cells at the frames it computed (packed
// left, rows of the flow layout; mirrored in a right-to-left layout), as tall
// as they need; the sheet scrolls it. Arrow keys move a highlight, Space or
// Return makes the highlighted option current.
FocusScope {
    id: grid
    required property QtObject controller
    property Component cellDelegate
    property int highlighted: -1
    // The highlight shows once the keyboard is used, not for a mouse user.
    property bool keyboardUsed: false

    clip: true
    activeFocusOnTab: true
    // The window's width can change under an open sheet: the cells follow.
    onWidthChanged: if (width > 0) controller.gridWidth = width
    Binding { target: grid.controller; property: "layoutScale"; value: Theme.k }

    // The keyboard's highlight moved to this cell (the sheet scrolls it into sight).
    signal cellHighlighted(Item cell)

    function move(step) {
        if (keyboardUsed)
            highlighted = Math.max(0, Math.min(repeater.count - 1, highlighted + step))
        keyboardUsed = true
        const cell = repeater.itemAt(highlighted)
        if (cell)
            grid.cellHighlighted(cell)
    }
    // The arrows go the way the cells flow: leftwards onwards in a right-to-left layout.
    readonly property bool mirrored: LayoutMirroring.enabled
    Keys.onRightPressed: move(mirrored ? -1 : 1)
    Keys.onDownPressed: move(1)
    Keys.onLeftPressed: move(mirrored ? 1 : -1)
    Keys.onUpPressed: move(-1)
    Keys.onSpacePressed: if (highlighted >= 0) controller.itemTapped(highlighted)
    Keys.onReturnPressed: if (highlighted >= 0) controller.itemTapped(highlighted)
    onActiveFocusChanged: if (activeFocus && highlighted < 0) highlighted = 0

    Repeater {
        id: repeater
        model: grid.controller.cells
        delegate: Loader {
            required property var modelData
            required property int index
            objectName: "optionCell_" + modelData.id
            x: grid.mirrored ? grid.width - modelData.x - modelData.width : modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            sourceComponent: grid.cellDelegate
            onLoaded: {
                item.option = Qt.binding(() => modelData)
                item.empty = Qt.binding(() => !grid.controller.hasCurrent)
                item.highlighted = Qt.binding(() => grid.activeFocus && grid.highlighted === index)
                item.tapped.connect(() => grid.controller.itemTapped(index))
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 22 * Theme.k
                color: "transparent"
                border.width: 2
                border.color: Theme.text
                visible: grid.activeFocus && grid.keyboardUsed && grid.highlighted === index
            }
        }
    }
}
