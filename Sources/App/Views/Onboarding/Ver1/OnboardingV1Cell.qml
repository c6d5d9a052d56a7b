import QtQuick
import Quillora

// One onboarding page: a full-bleed picture, and on the first page the title.
BaseCollectionViewCell {
    id: cell
    property int page: 1

    AssetImage {
        id: thumbImageView
        anchors.fill: parent
        name: cell.page === 1 ? "onboarding_v1_1" : "onboarding_v1_2"
        fillMode: Image.PreserveAspectCrop
        clip: true
    }

    AppText {
        id: titleLabel
        objectName: "titleLabel"
        visible: cell.page === 1
        anchors.left: parent.left
        anchors.right: parent.right
        y: 520 * Theme.k
        height: 75 * Theme.k
        text: "Let’s AI generate\nyour captions!"
        size: 27
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 2
        wrapMode: Text.WordWrap
    }
}
