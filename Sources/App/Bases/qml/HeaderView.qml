import QtQuick
import Quillora

// The home screen's top bar: product name, settings button, hairline.
// The screen places it (top margin, full width, 60k high) and handles the button.
Item {
    id: header
    property alias nameAppLabel: nameAppLabel
    property alias settingButton: settingButton
    property alias lineView: lineView
    signal settingTapped()

    AppText {
        id: nameAppLabel
        objectName: "nameAppLabel"
        text: "Quillora"
        size: 20
        weight: Theme.bold
        x: 16 * Theme.k
        height: 24 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
    }

    Item {
        id: settingButton
        objectName: "settingButton"
        width: 20 * Theme.k
        height: 20 * Theme.k
        anchors.right: parent.right
        anchors.rightMargin: 26 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        AssetImage { anchors.fill: parent; name: "icon_setting" }
        MouseArea {
            // A finger-sized target around the small icon.
            anchors.centerIn: parent
            width: 44 * Theme.k
            height: 44 * Theme.k
            onClicked: header.settingTapped()
        }
    }

    Rectangle {
        id: lineView
        objectName: "lineView"
        color: Theme.hairline
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1 * Theme.k
    }
}
