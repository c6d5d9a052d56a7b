import QtQuick
import QtQuick.Controls
import Quillora

// The photo strip: a heading counting photos against the limit, then a row of
// square tiles, one per photo, and an "Add" tile while there is room.
Item {
    id: strip
    required property QtObject model // AddPhotoView
    property alias titleLabel: titleLabel
    property alias photoCollectionView: photoCollectionView

    // The strip's tiles are all made anew whenever a photo comes, is ready or
    // goes, and the one with the keyboard focus goes with them: the focus
    // then stays in the strip, on the add tile (or the last photo once the
    // strip is full). A sheet over the window does not take it away for good.
    property bool holdsFocus: false
    function takeFocus() {
        const view = photoCollectionView
        const last = view.itemAtIndex(view.count - 1)
        if (last && last.item)
            last.item.takeFocus()
    }
    function inStrip(item) {
        for (let i = item; i; i = i.parent) {
            if (i === strip)
                return true
        }
        return false
    }
    function inOverlay(item) {
        for (let i = item; i; i = i.parent) {
            if (i === Overlay.overlay)
                return true
        }
        return false
    }
    Connections {
        target: strip.Window.window
        function onActiveFocusItemChanged() {
            const item = strip.Window.activeFocusItem
            // Nowhere, or on the list itself or a tile's loader: its control has gone.
            if (!item || item === strip.Window.contentItem || (strip.inStrip(item) && !item.activeFocusOnTab)) {
                if (strip.holdsFocus)
                    Qt.callLater(strip.takeFocus)
            } else if (strip.inStrip(item)) {
                strip.holdsFocus = true
            } else if (!strip.inOverlay(item)) {
                strip.holdsFocus = false
            }
        }
    }

    AppText {
        id: titleLabel
        objectName: "addPhotoTitle"
        x: 20
        width: parent.width - 40
        text: strip.model ? strip.model.title : ""
        size: 18
        weight: Theme.medium
        height: 22
    }

    ListView {
        id: photoCollectionView
        objectName: "photoCollectionView"
        anchors.top: titleLabel.bottom
        anchors.topMargin: 10 * Theme.k
        anchors.left: parent.left
        anchors.right: parent.right
        height: 85 * Theme.k
        orientation: ListView.Horizontal
        spacing: 10 * Theme.k
        leftMargin: 16 * Theme.k
        rightMargin: 16 * Theme.k
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: strip.model
        delegate: Loader {
            required property int index
            required property string photoId
            required property string thumbnail
            required property bool isAddTile
            required property bool isPending
            width: 85 * Theme.k
            height: 85 * Theme.k
            sourceComponent: isAddTile ? addTile : photoTile
            Component {
                id: photoTile
                PhotoCell {
                    photoId: parent ? parent.photoId : ""
                    thumbnail: parent ? parent.thumbnail : ""
                    pending: parent ? parent.isPending : false
                    position: parent ? parent.index + 1 : 1
                    onDeleteTapped: (id) => strip.model.deleteTapped(id)
                }
            }
            Component {
                id: addTile
                AddPhotoCell {
                    onTapped: strip.model.itemSelected(index)
                }
            }
        }
    }
}
