import QtQuick
import Quillora

// The photo strip: a heading counting photos against the limit, then a row of
// square tiles, one per photo, and an "Add" tile while there is room.
Item {
    id: strip
    required property QtObject model // AddPhotoView
    property alias titleLabel: titleLabel
    property alias photoCollectionView: photoCollectionView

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
