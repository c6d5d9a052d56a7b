import QtQuick
import Quillora

// One audience option: its symbol in the tint and size its id gives, and its
// name, on the panel colour; a green border when current. `empty` draws nothing.
Item {
    id: cell
    property var option: ({})
    property bool empty: false
    // The grid's keyboard highlight is on it: a screen reader is told so.
    property bool highlighted: false
    signal tapped()


    Rectangle {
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
            width: cell.option.iconWidth !== undefined ? cell.option.iconWidth : 20 * Theme.k
            height: cell.option.iconHeight !== undefined ? cell.option.iconHeight : 19 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            symbol: cell.option.icon || ""
            tint: cell.option.tint !== undefined ? cell.option.tint : "transparent"
            iconSize: height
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
