import QtQuick
import QtQuick.Controls
import Quillora

// The alert itself, as AlertHost shows it: made the first time an alert comes.
Popup {
    id: popup
    required property Item host
    objectName: "alertPopup"
    parent: Overlay.overlay
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: 270
    padding: 0
    onClosed: popup.host.next()
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    enter: Transition {
        NumberAnimation { property: "scale"; from: 1.15; to: 1; duration: 180; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 120 } }
    background: Rectangle { radius: 14; color: Qt.rgba(37 / 255, 37 / 255, 40 / 255, 0.97) }

    contentItem: Column {
        width: popup.width
        Item { width: 1; height: 19 }
        AppText {
            objectName: "alertTitle"
            width: parent.width - 32
            x: 16
            text: popup.host.current ? popup.host.current.title : ""
            size: 17
            weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: text.length > 0
        }
        Item { width: 1; height: 3 }
        AppText {
            objectName: "alertMessage"
            width: parent.width - 32
            x: 16
            text: popup.host.current ? popup.host.current.message : ""
            size: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: text.length > 0
        }
        Item { width: 1; height: 19 }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
        Item {
            width: parent.width
            height: 44
            AppText {
                objectName: "alertButton"
                anchors.centerIn: parent
                text: popup.host.current ? popup.host.current.buttonTitle : ""
                size: 17
                weight: popup.host.current && popup.host.current.cancelStyle ? Font.DemiBold : Theme.regular
                color: Qt.rgba(10 / 255, 132 / 255, 255 / 255, 1)
            }
            MouseArea { anchors.fill: parent; onClicked: popup.host.dismiss() }
        }
    }
}
