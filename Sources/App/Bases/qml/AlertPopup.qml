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
    // The alert takes the keyboard while it is up (its one button), and gives
    // it back to where it was when the last alert closes.
    property Item returnFocus: null
    onAboutToShow: if (!returnFocus) returnFocus = popup.parent && popup.parent.Window.activeFocusItem
    onOpened: alertButton.forceActiveFocus()
    onClosed: {
        popup.host.next()
        if (!popup.host.showing && returnFocus) {
            returnFocus.forceActiveFocus()
            returnFocus = null
        }
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    enter: Transition {
        NumberAnimation { property: "scale"; from: 1.15; to: 1; duration: 180; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition { NumberAnimation { property: "opacity"; to: 0; duration: 120 } }
    background: Rectangle { radius: 14; color: Qt.rgba(37 / 255, 37 / 255, 40 / 255, 0.97) }

    contentItem: Column {
        width: popup.width
        // Read as an alert: its title, then its message.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: popup.host.current ? (popup.host.current.title || popup.host.current.message) : ""
        Accessible.description: popup.host.current && popup.host.current.title ? popup.host.current.message : ""
        Accessible.ignored: !visible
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
                id: alertButtonLabel
                objectName: "alertButton"
                anchors.centerIn: parent
                text: popup.host.current ? popup.host.current.buttonTitle : ""
                size: 17
                weight: popup.host.current && popup.host.current.cancelStyle ? Font.DemiBold : Theme.regular
                color: Qt.rgba(10 / 255, 132 / 255, 255 / 255, 1)
            }
            TapArea {
                id: alertButton
                objectName: "alertButtonTapArea"
                name: alertButtonLabel.text
                onActivated: popup.host.dismiss()
            }
        }
    }
}
