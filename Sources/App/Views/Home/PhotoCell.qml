import QtQuick
import Quillora

// One picked photo: the picture filling a rounded tile, a delete button at its top right.
BaseCollectionViewCell {
    id: cell
    property string photoId
    property string thumbnail
    signal deleteTapped(string photoId)
    width: parent ? parent.width : 85
    height: parent ? parent.height : 85

    Image {
        id: photoImage
        objectName: "photoImage"
        anchors.fill: parent
        // The provider rounds the corners (a fraction of the side) into the picture.
        source: cell.thumbnail ? cell.thumbnail + "?corner=" + (15 * Theme.k / Math.max(1, cell.width)).toFixed(4) : ""
        sourceSize.width: 256
        sourceSize.height: 256
        fillMode: Image.PreserveAspectCrop
        smooth: true
    }

    Item {
        objectName: "deleteButton"
        width: 20 * Theme.k
        height: 20 * Theme.k
        y: 5 * Theme.k
        anchors.right: parent.right
        anchors.rightMargin: 6 * Theme.k
        AssetImage { anchors.fill: parent; name: "icon_delete_photo" }
        MouseArea {
            anchors.centerIn: parent
            width: 36 * Theme.k
            height: 36 * Theme.k
            onClicked: cell.deleteTapped(cell.photoId)
        }
    }
}
