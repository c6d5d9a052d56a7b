import QtQuick
import Quillora

// The tile that opens the photo picker.
BaseCollectionViewCell {
    id: cell
    objectName: "addPhotoCell"
    signal tapped()
    width: parent ? parent.width : 85
    height: parent ? parent.height : 85

    Rectangle {
        id: bgView
        anchors.fill: parent
        radius: 15 * Theme.k
        color: Theme.panel
        clip: true
        opacity: area.pressed ? 0.8 : 1
    }
    AssetImage {
        id: iconImageView
        name: "icon_add_photo"
        x: 16.5
        width: 20 * Theme.k
        height: 20 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
    }
    AppText {
        id: titleLabel
        text: "Add"
        size: 14
        weight: Theme.medium
        anchors.right: parent.right
        anchors.rightMargin: 16.5
        anchors.verticalCenter: parent.verticalCenter
        height: 17 * Theme.k
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: cell.tapped()
    }
}
