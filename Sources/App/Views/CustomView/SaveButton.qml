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
    accessibleName: qsTr("Save")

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
}
