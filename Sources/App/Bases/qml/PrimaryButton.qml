import QtQuick
import Quillora

// The primary button look: white title, purple fill, corners of cornerRadius × k,
// clipped. With shadowEnabled it casts a shadow as well, which takes the clip off.
// A focus scope: focus given to the button goes to its tap area.
FocusScope {
    id: root
    property string title
    property real fontSize: 20
    property real cornerRadius: 20
    property int fontWeight: Theme.bold
    property bool shadowEnabled: false
    property color shadowColor: Theme.primary
    property real shadowRadius: 10
    property real shadowOffsetY: 5
    property alias background: face
    property alias pressed: area.pressed
    // What a screen reader says: the title unless the button has none of its own.
    property string accessibleName: title
    property string accessibleDescription
    property bool accessibleVisible: true
    // Where Tab goes from it, when not the next control on screen.
    property Item tabTarget: null
    signal tapped()

    DropShadowEffect {
        visible: root.shadowEnabled
        target: face
        shadowColor: root.shadowColor
        radius: root.shadowRadius
        offsetY: root.shadowOffsetY
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: root.cornerRadius * Theme.k
        color: Theme.primary
        clip: !root.shadowEnabled
        opacity: area.pressed ? 0.85 : 1

        AppText {
            anchors.centerIn: parent
            text: root.title
            size: root.fontSize
            weight: root.fontWeight
        }
    }

    TapArea {
        id: area
        focus: true
        enabled: root.enabled
        ringRadius: root.cornerRadius * Theme.k
        name: root.accessibleName
        description: root.accessibleDescription
        Accessible.ignored: !visible || !root.accessibleVisible
        KeyNavigation.tab: root.tabTarget
        onActivated: root.tapped()
    }
}
