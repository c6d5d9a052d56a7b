import QtQuick
import Quillora

// The home screen's top bar: product name, history and settings buttons, hairline.
// The screen places it (top margin, full width, 60k high) and handles the button.
Item {
    id: header
    property alias nameAppLabel: nameAppLabel
    property alias settingButton: settingButton
    property alias lineView: lineView
    property alias historyButton: historyButton
    signal settingTapped()
    signal historyTapped()

    AppText {
        id: nameAppLabel
        objectName: "nameAppLabel"
        text: "Quillora"
        size: 20
        weight: Theme.bold
        anchors.left: parent.left
        anchors.leftMargin: 16 * Theme.k
        height: 24 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
    }

    // The saved captions: same size and tap area as settings, before it.
    Item {
        id: historyButton
        objectName: "historyButton"
        width: 20 * Theme.k
        height: 20 * Theme.k
        anchors.right: settingButton.left
        anchors.rightMargin: 24 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        AssetImage { anchors.fill: parent; name: "icon_history" }
        TapArea {
            objectName: "historyTapArea"
            anchors.fill: undefined
            anchors.centerIn: parent
            width: 44 * Theme.k
            height: 44 * Theme.k
            name: qsTr("History")
            description: qsTr("Captions written before")
            onActivated: header.historyTapped()
        }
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
        TapArea {
            // A finger-sized target around the small icon.
            objectName: "settingTapArea"
            anchors.fill: undefined
            anchors.centerIn: parent
            width: 44 * Theme.k
            height: 44 * Theme.k
            name: qsTr("Settings")
            onActivated: header.settingTapped()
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
