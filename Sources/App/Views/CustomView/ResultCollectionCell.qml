import QtQuick
import Quillora

// One caption page: the caption, scrolling inside the page when long, and "COPY".
BaseCollectionViewCell {
    id: cell
    property string textResult
    property alias titleLabel: titleLabel
    property alias copyTextButton: copyTextButton
    signal copyTapped()

    Rectangle {
        id: containerView
        objectName: "containerView"
        x: 20 * Theme.k
        width: parent.width - 40 * Theme.k
        height: parent.height
        radius: 40 * Theme.k
        color: Theme.panel

        AssetImage {
            id: iconContentViewImage
            name: "icon_return_view"
            x: 30 * Theme.k
            y: 30 * Theme.k
            width: 40 * Theme.k
            height: 40 * Theme.k
        }

        Flickable {
            id: scrollView
            objectName: "scrollView"
            x: 30 * Theme.k
            y: iconContentViewImage.y + iconContentViewImage.height + 20 * Theme.k
            width: parent.width - 60 * Theme.k
            height: 200 * Theme.k
            contentWidth: width
            contentHeight: titleLabel.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick

            AppText {
                id: titleLabel
                objectName: "titleLabel"
                width: scrollView.width
                text: cell.textResult
                size: 20
                weight: Theme.medium
                wrapMode: Text.WordWrap
                maximumLineCount: 50
                verticalAlignment: Text.AlignTop
            }
        }

        PrimaryButton {
            id: copyTextButton
            objectName: "copyTextButton"
            title: "COPY"
            fontSize: 20
            fontWeight: Theme.bold
            cornerRadius: 20
            shadowEnabled: true
            shadowColor: Theme.primary
            shadowRadius: 10
            shadowOffsetY: 5
            width: 100 * Theme.k
            height: 40 * Theme.k
            anchors.right: parent.right
            anchors.rightMargin: 30 * Theme.k
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30 * Theme.k
            onTapped: cell.copyTapped()
        }
    }
}
