import QtQuick
import Quillora

// "Generate Caption": purple, with a soft shadow; while loading its content
// gives way to a spinner and it takes no taps.
Item {
    id: root
    objectName: "generateButton"
    property bool loading: false
    property alias contentView: contentView
    property alias titleLabel: titleLabel
    // The title and its icon at their own size: the width the button wants.
    readonly property real naturalWidth: titleLabel.implicitWidth + 27 * Theme.k
    signal tapped()
    function takeFocus() { area.forceActiveFocus(Qt.OtherFocusReason) }

    DropShadowEffect {
        target: face
        shadowColor: Theme.primary
        radius: 10
        offsetY: 5
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 20 * Theme.k
        color: Theme.primary
        opacity: area.pressed ? 0.85 : 1
    }

    Item {
        id: contentView
        objectName: "contentView"
        visible: !root.loading
        anchors.centerIn: parent
        height: 24 * Theme.k
        // The title's own width (fonts are not scaled) and the icon with its
        // gap: the two stay together at every width factor.
        width: Math.min(root.naturalWidth, root.width - 32 * Theme.k)

        AssetImage {
            objectName: "iconImageView"
            name: "icon_magic_white"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 22 * Theme.k
            height: 22 * Theme.k
        }
        AppText {
            id: titleLabel
            objectName: "titleLabel"
            text: qsTr("Generate Caption")
            size: 20
            weight: Theme.bold
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 27 * Theme.k
            height: 24 * Theme.k
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
        }
    }

    DotsSpinner {
        objectName: "loadingView"
        running: root.loading
        anchors.centerIn: parent
        width: 35 * Theme.k
        height: 35 * Theme.k
    }

    TapArea {
        id: area
        objectName: "button"
        enabled: !root.loading && root.enabled
        ringRadius: 20 * Theme.k
        name: titleLabel.text
        description: root.loading ? qsTr("Writing captions") : ""
        onActivated: root.tapped()
    }
}
