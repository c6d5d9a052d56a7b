import QtQuick
import Quillora

// The pickers' "Save": white 20 bold on the purple, corner radius 20, the save
// image before the title with 10 fixed points after it, and a soft purple
// shadow (radius 10, 4 down).
PrimaryButton {
    id: button
    objectName: "saveButton"
    title: ""
    shadowEnabled: true
    shadowRadius: 10
    shadowOffsetY: 4
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Save")
    Accessible.onPressAction: button.tapped()
    Keys.onReturnPressed: button.tapped()
    Keys.onEnterPressed: button.tapped()
    Keys.onSpacePressed: button.tapped()

    Row {
        anchors.centerIn: parent
        spacing: 10
        AssetImage {
            name: "icon_save"
            width: 22 * Theme.k
            height: 22 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: qsTr("Save")
            size: 20
            weight: Theme.bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 20 * Theme.k
        color: "transparent"
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.text
    }
}
