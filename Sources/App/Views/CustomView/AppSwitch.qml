import QtQuick
import Quillora

// An on/off switch in the phone's style; the on colour is the accent green.
Item {
    id: control
    property bool checked: false
    property color onColor: Theme.accentGreen
    property string accessibleName
    // False where the row around it is the check box a screen reader and
    // the keyboard use: the switch is then only its picture and its tap.
    property bool exposed: true
    signal toggled(bool checked)

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? control.onColor : Qt.rgba(1, 1, 1, 0.16)
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Rectangle {
        width: parent.height - 4
        height: width
        radius: width / 2
        y: 2
        // On is towards the trailing end: the left one in a right-to-left layout.
        x: control.checked !== control.LayoutMirroring.enabled ? parent.width - width - 2 : 2
        color: "white"
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }
    TapArea {
        objectName: "switchTapArea"
        role: Accessible.CheckBox
        checkable: true
        checked: control.checked
        name: control.accessibleName
        ringRadius: height / 2
        activeFocusOnTab: control.exposed
        Accessible.ignored: !visible || !control.exposed
        onActivated: {
            control.checked = !control.checked
            control.toggled(control.checked)
        }
    }
}
