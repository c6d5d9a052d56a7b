import QtQuick
import Quillora

// One caption page: the caption, scrolling inside the page when long, and "COPY".
BaseCollectionViewCell {
    id: cell
    property string textResult
    // Whether the caption fits each social network (GenerateResultView.lengthBadges).
    property var badges: []
    property alias lengthBadges: lengthBadges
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

        // One small badge per network beside COPY: green with a check when the
        // caption fits, red with how much it is over when not.
        Flow {
            id: lengthBadges
            objectName: "lengthBadges"
            x: 30 * Theme.k
            anchors.bottom: copyTextButton.bottom
            width: copyTextButton.x - x - 10 * Theme.k
            spacing: 4 * Theme.k
            Repeater {
                model: cell.badges
                Rectangle {
                    id: badge
                    required property var modelData
                    readonly property string accessibleName: modelData.accessibleName
                    objectName: "lengthBadge_" + modelData.id
                    width: badgeText.implicitWidth + 12 * Theme.k
                    height: 18 * Theme.k
                    radius: height / 2
                    color: modelData.fits ? Qt.rgba(44 / 255, 206 / 255, 146 / 255, 0.18)
                                          : Qt.rgba(255 / 255, 114 / 255, 54 / 255, 0.22)
                    border.width: 1
                    border.color: modelData.fits ? Theme.accentGreen : Theme.red
                    Accessible.role: Accessible.StaticText
                    Accessible.name: badge.accessibleName
                    AppText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: modelData.shortName + " " + modelData.text
                        size: 10
                        weight: Theme.medium
                        color: modelData.fits ? Theme.accentGreen : Theme.red
                    }
                }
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
