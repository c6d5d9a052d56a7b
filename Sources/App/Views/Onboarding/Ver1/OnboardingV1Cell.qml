import QtQuick
import Quillora

// One onboarding page: a full-bleed picture, and on the first page the title.
BaseCollectionViewCell {
    id: cell
    property int page: 1
    // Where the page's text must end: above the screen's button, in a short window too.
    property real textBottom: height
    // The page beside the one shown stays out of the accessibility tree.
    property bool inSight: true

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
        y: Math.max(0, Math.min(520 * Theme.k, cell.textBottom - height))
        height: 75 * Theme.k
        text: qsTr("Let’s AI generate\nyour captions!")
        size: 27
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 2
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.Heading
        Accessible.name: text.replace("\n", " ")
        Accessible.ignored: !visible || !cell.inSight
    }
}
