import QtQuick
import Quillora

// The header of the bottom-sheet pickers: a drag bar, then the picker's icon and
// title centred together as one unit, and a hairline. 70k high, set by the picker.
Item {
    id: header
    property alias indicatorView: indicatorView
    property alias containerView: containerView
    property alias iconImageView: iconSlot
    property alias nameLabel: nameLabel
    property alias line: line
    property alias title: nameLabel.text
    // The icon: a phone symbol name, or one of the app's images.
    property string symbol
    property string imageName
    property real iconWidth: 23
    property real iconHeight: 24

    Rectangle {
        id: indicatorView
        objectName: "indicatorView"
        y: 15 * Theme.k
        width: 60 * Theme.k
        height: 5 * Theme.k
        radius: 2.5
        anchors.horizontalCenter: parent.horizontalCenter
        color: Theme.indicator
    }

    Item {
        id: containerView
        objectName: "containerView"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: indicatorView.bottom
        anchors.topMargin: 14 * Theme.k
        width: iconSlot.width + 7 * Theme.k + nameLabel.implicitWidth
        height: iconSlot.height

        Item {
            id: iconSlot
            objectName: "iconImageView"
            anchors.left: parent.left
            width: header.iconWidth * Theme.k
            height: header.iconHeight * Theme.k
            SymbolIcon {
                anchors.fill: parent
                visible: header.symbol.length > 0
                symbol: header.symbol
                iconSize: parent.height
            }
            AssetImage {
                anchors.fill: parent
                visible: header.imageName.length > 0
                name: header.imageName
            }
        }

        AppText {
            id: nameLabel
            objectName: "nameLabel"
            anchors.left: iconSlot.right
            anchors.leftMargin: 7 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            weight: Theme.medium
        }
    }

    Rectangle {
        id: line
        objectName: "line"
        color: Theme.hairline
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1 * Theme.k
    }
}
