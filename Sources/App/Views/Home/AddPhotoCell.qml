import QtQuick
import Quillora

// The tile that opens the photo picker.
BaseCollectionViewCell {
    id: cell
    objectName: "addPhotoCell"
    signal tapped()
    function takeFocus() { area.forceActiveFocus(Qt.OtherFocusReason) }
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
    // The icon and "Add" centred together, 52 points from the icon's left
    // edge to the title's right one on the design tile (85 wide, 16.5 on
    // each side); the title keeps to the icon at every width factor.
    readonly property real gap: Math.max(4 * Theme.k, 52 * Theme.k - iconImageView.width - titleLabel.implicitWidth)
    // The icon leads (at the right in a right-to-left layout): anchors, which
    // mirror with the layout, and are in place at once.
    AssetImage {
        id: iconImageView
        objectName: "addPhotoIcon"
        name: "icon_add_photo"
        anchors.left: parent.left
        anchors.leftMargin: (cell.width - (iconImageView.width + cell.gap + titleLabel.implicitWidth)) / 2
        width: 20 * Theme.k
        height: 20 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
    }
    AppText {
        id: titleLabel
        objectName: "addPhotoLabel"
        text: qsTr("Add")
        size: 14
        weight: Theme.medium
        anchors.left: iconImageView.right
        anchors.leftMargin: cell.gap
        anchors.verticalCenter: parent.verticalCenter
        height: 17 * Theme.k
    }
    TapArea {
        id: area
        objectName: "addPhotoTapArea"
        name: qsTr("Add photos")
        ringRadius: 15 * Theme.k
        onActivated: cell.tapped()
    }
}
