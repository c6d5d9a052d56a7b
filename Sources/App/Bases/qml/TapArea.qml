import QtQuick
import Quillora

// What makes a drawn control one a user can act on without a mouse: the tap,
// Tab focus with a ring, Space and Return, and what assistive technology reads
// (role, name, description, checked state, the press and toggle actions). It
// fills its control. Hidden with it (a closed sheet, the results while they
// are closed, a screen under another) it leaves the accessibility tree too:
// a screen reader must not find buttons nobody can see.
MouseArea {
    id: area
    property string name
    property string description
    property int role: Accessible.Button
    property bool checkable: false
    property bool checked: false
    property bool selected: false
    // Corners of the focus ring, to follow the control's own.
    property real ringRadius: 8 * Theme.k
    signal activated()

    anchors.fill: parent
    // Tab passes over it while it is disabled or hidden.
    activeFocusOnTab: true
    onClicked: area.activated()
    Keys.onSpacePressed: (event) => { event.accepted = true; area.activated() }
    Keys.onReturnPressed: (event) => { event.accepted = true; area.activated() }
    Keys.onEnterPressed: (event) => { event.accepted = true; area.activated() }

    Accessible.role: area.role
    Accessible.name: area.name
    Accessible.description: area.description
    Accessible.focusable: true
    Accessible.focused: area.activeFocus
    Accessible.checkable: area.checkable
    Accessible.checked: area.checked
    Accessible.selectable: area.role === Accessible.ListItem || area.role === Accessible.PageTab
    Accessible.selected: area.selected
    Accessible.ignored: !area.visible
    Accessible.onPressAction: if (area.enabled) area.activated()
    Accessible.onToggleAction: if (area.enabled && area.checkable) area.activated()

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: area.ringRadius
        color: "transparent"
        border.width: 3
        border.color: Theme.text
        // For the keyboard only: a tap or a click leaves no ring behind.
        visible: area.activeFocus && KeyboardFocus.shown
    }
}
