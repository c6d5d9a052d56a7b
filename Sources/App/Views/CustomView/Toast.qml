import QtQuick
import Quillora

// A transient message in the middle of its parent: shows, waits, fades.
Rectangle {
    id: toast
    objectName: "toast"
    property alias text: label.text
    property int duration: 1500
    width: label.implicitWidth + 40
    height: 44
    radius: 12
    color: Qt.rgba(0, 0, 0, 0.78)
    opacity: 0
    visible: opacity > 0
    anchors.centerIn: parent

    function show(message) {
        label.text = message
        anim.restart()
    }

    AppText {
        id: label
        anchors.centerIn: parent
        size: 15
        weight: Theme.medium
    }

    SequentialAnimation {
        id: anim
        NumberAnimation { target: toast; property: "opacity"; to: 1; duration: 120 }
        PauseAnimation { duration: toast.duration }
        NumberAnimation { target: toast; property: "opacity"; to: 0; duration: 250 }
    }
}
