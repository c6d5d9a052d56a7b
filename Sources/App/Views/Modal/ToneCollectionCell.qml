import QtQuick
import Quillora

// One mood option: its icon (the yellow symbol for "tone_auto", the icon text
// for the others) and name on the panel colour, a green border when current.
// `empty` draws nothing at all, as while no option is current.
Item {
    id: cell
    property var option: ({})
    property bool empty: false
    // The grid's keyboard highlight is on it: a screen reader is told so.
    property bool highlighted: false
    signal tapped()


    Rectangle {
        id: contentArea
        anchors.fill: parent
        visible: !cell.empty
        color: Theme.panel
        radius: 20 * Theme.k
        border.width: cell.option.current ? 2 : 0
        border.color: cell.option.current ? Theme.accentGreen : "transparent"

        SymbolIcon {
            id: iconImageView
            objectName: "iconImageView"
            anchors.left: parent.left
            anchors.leftMargin: 12 * Theme.k
            width: 24 * Theme.k
            height: 24 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            visible: !!cell.option.showsSymbol
            symbol: cell.option.showsSymbol ? cell.option.icon : ""
            tint: Theme.accentYellow
            iconSize: height
        }
        AppText {
            id: iconLabel
            objectName: "iconLabel"
            anchors.left: parent.left
            anchors.leftMargin: 12 * Theme.k
            width: 24 * Theme.k
            height: 20 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            visible: !!cell.option.showsText
            text: cell.option.showsText ? cell.option.icon : ""
            textFormat: Text.PlainText
            size: 20
            weight: Theme.medium
        }
        AppText {
            id: nameLabel
            objectName: "nameLabel"
            anchors.left: iconImageView.right
            anchors.leftMargin: 5 * Theme.k
            anchors.right: parent.right
            anchors.rightMargin: 12 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            text: cell.option.name || ""
            textFormat: Text.PlainText
            size: 15
            weight: Theme.medium
        }
    }

    // One choice of several: the grid moves between them with the arrow keys.
    TapArea {
        role: Accessible.RadioButton
        checkable: true
        checked: !!cell.option.current
        name: cell.option.name || ""
        activeFocusOnTab: false
        Accessible.focused: cell.highlighted
        visible: !cell.empty
        onActivated: cell.tapped()
    }
}
