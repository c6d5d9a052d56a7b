import QtQuick
import Quillora

// A small rounded button with a symbol and a title, for bars inside sheets.
// Takes keyboard focus with Tab and acts on Return or Space.
FocusScope {
    id: root
    property string title
    property string symbol
    // Secondary: an outline instead of the filled primary colour.
    property bool outlined: false
    signal tapped()

    implicitWidth: row.implicitWidth + 28 * Theme.k
    implicitHeight: 36 * Theme.k
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title.replace("\u2026", "")
    Accessible.onPressAction: root.tapped()
    Accessible.focusable: true
    Accessible.focused: root.activeFocus
    Accessible.ignored: !visible
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.outlined ? "transparent" : Theme.primary
        opacity: area.pressed ? 0.8 : 1
        readonly property bool ring: root.activeFocus && KeyboardFocus.shown
        border.width: ring ? 3 : root.outlined ? 1 : 0
        border.color: root.outlined && !ring ? Theme.primary : Theme.text
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6 * Theme.k
        SymbolIcon {
            objectName: "buttonSymbol"
            visible: root.symbol.length > 0
            symbol: root.symbol
            iconSize: 18
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: root.title
            size: 15
            weight: Theme.medium
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
