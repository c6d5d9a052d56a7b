import QtQuick
import QtQuick.Dialogs
import Quillora

// Draws what the system would draw on a phone: alerts and the photo picker.
Item {
    id: host
    required property QtObject platform
    property alias alerts: alertHost

    AlertHost { id: alertHost; anchors.fill: parent }

    Connections {
        target: host.platform
        function onAlertRequested(title, message, buttonTitle, cancelStyle) {
            alertHost.present(title, message, buttonTitle, cancelStyle)
        }
        function onPhotoPickerRequested() { picker.open() }
    }

    FileDialog {
        id: picker
        title: "Choose a photo"
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.heic)", "All files (*)"]
        onAccepted: host.platform.finishPhotoPick(selectedFile)
        onRejected: host.platform.cancelPhotoPick()
    }
}
