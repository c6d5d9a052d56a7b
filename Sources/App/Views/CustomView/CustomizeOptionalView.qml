import QtQuick
import Quillora

// One writing-option row: an icon and title at its leading end and, at the
// trailing one, either a switch or the current value with a disclosure image. The whole row
// is a button; on a switch row only the switch changes the value.
Rectangle {
    id: row
    property string symbol
    property string title
    property bool isSwitch: false
    property bool switchOn: false
    property string value: qsTr("Off")
    property alias switchOption: switchOption
    property alias autoLabel: autoLabel
    property alias nameOptionLabel: nameOptionLabel
    property alias iconOptionImageView: iconSlot
    signal tapped()
    signal switchToggled(bool on)

    // The language row has an image of its own instead of the symbol.
    readonly property bool isLanguage: symbol === "translate"
    color: Theme.panel
    radius: 15 * Theme.k

    Item {
        id: iconSlot
        objectName: "iconOptionImageView"
        anchors.left: parent.left
        anchors.leftMargin: 15 * Theme.k
        width: (row.isLanguage ? 33 : 20) * Theme.k
        height: (row.isLanguage ? 21 : 21) * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        SymbolIcon {
            anchors.fill: parent
            visible: !row.isLanguage
            symbol: row.symbol
            iconSize: parent.height
        }
        AssetImage {
            anchors.fill: parent
            visible: row.isLanguage
            name: "icon_option_language"
        }
    }

    AppText {
        id: nameOptionLabel
        objectName: "nameOptionLabel"
        text: row.title
        size: 14
        weight: Theme.bold
        anchors.left: iconSlot.right
        anchors.leftMargin: 7 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        height: 20 * Theme.k
    }

    // A chooser row is one big button; on a switch row only the switch reacts.
    TapArea {
        objectName: "button"
        visible: !row.isSwitch
        ringRadius: row.radius
        name: row.title
        // The name alone does not say what is chosen.
        description: row.value
        onActivated: row.tapped()
    }

    AssetImage {
        id: iconOpenOptionImageView
        objectName: "iconOpenOptionImageView"
        visible: !row.isSwitch
        name: "icon_close_open_option"
        // The chevron points onwards: to the left in a right-to-left layout.
        mirror: LayoutMirroring.enabled
        anchors.right: parent.right
        anchors.rightMargin: 15 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        width: 15 * Theme.k
        height: 25 * Theme.k
    }

    AppText {
        id: autoLabel
        objectName: "autoLabel"
        visible: !row.isSwitch
        text: row.value
        color: Theme.accentGreen
        size: 15
        weight: Theme.medium
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        anchors.right: iconOpenOptionImageView.left
        anchors.rightMargin: 5 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        width: 200 * Theme.k
        height: 20 * Theme.k
    }

    AppSwitch {
        id: switchOption
        objectName: "switchOption"
        visible: row.isSwitch
        checked: row.switchOn
        anchors.right: parent.right
        anchors.rightMargin: 10 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        width: 50 * Theme.k
        height: 30 * Theme.k
        accessibleName: row.title
        onToggled: (on) => row.switchToggled(on)
    }
}
