import QtQuick
import Quillora

// One picked photo: the picture filling a rounded tile, a delete button at its
// top right. While the photo is prepared, a spinner on the tile's colour.
BaseCollectionViewCell {
    id: cell
    objectName: pending ? "pendingPhotoCell" : "photoCell"
    property string photoId
    property string thumbnail
    property bool pending: false
    // Its place in the strip, counted from 1, as a screen reader says it.
    property int position: 1
    signal deleteTapped(string photoId)
    function takeFocus() { deleteArea.forceActiveFocus(Qt.OtherFocusReason) }
    width: parent ? parent.width : 85
    height: parent ? parent.height : 85

    Accessible.role: Accessible.Graphic
    Accessible.name: cell.pending ? qsTr("Photo %1, being prepared").arg(cell.position) : qsTr("Photo %1").arg(cell.position)
    Accessible.ignored: !cell.visible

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

    Rectangle {
        anchors.fill: parent
        visible: cell.pending
        radius: 15 * Theme.k
        color: Theme.panel
        LoadingSpinner {
            objectName: "photoSpinner"
            anchors.centerIn: parent
            width: 28 * Theme.k
            height: 28 * Theme.k
            running: cell.pending
        }
    }

    Item {
        objectName: "deleteButton"
        width: 20 * Theme.k
        height: 20 * Theme.k
        y: 5 * Theme.k
        anchors.right: parent.right
        anchors.rightMargin: 6 * Theme.k
        AssetImage { anchors.fill: parent; name: "icon_delete_photo" }
        TapArea {
            id: deleteArea
            objectName: "deleteTapArea"
            anchors.fill: undefined
            anchors.centerIn: parent
            width: 36 * Theme.k
            height: 36 * Theme.k
            ringRadius: width / 2
            name: qsTr("Remove photo %1").arg(cell.position)
            onActivated: cell.deleteTapped(cell.photoId)
        }
    }
}
