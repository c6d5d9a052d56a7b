import QtQuick
import QtQuick.Controls
import Quillora

// System-style alerts: modal, centred, title, message and one button that only
// closes the alert. A "cancel" style button is set in bold. Alerts that arrive
// while one is up wait their turn.
Item {
    id: host
    property var queue: []
    property var current: null
    readonly property bool showing: current !== null
    objectName: "alertHost"

    function present(title, message, buttonTitle, cancelStyle) {
        queue.push({ title: title, message: message, buttonTitle: buttonTitle, cancelStyle: cancelStyle })
        if (!current)
            next()
    }
    function next() {
        current = queue.length > 0 ? queue.shift() : null
        if (current)
            popup.open()
    }
    function dismiss() {
        popup.close()
    }

    Popup {
        id: popup
        objectName: "alertPopup"
        parent: Overlay.overlay
        modal: true
        dim: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: 270
        padding: 0
        onClosed: host.next()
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
                text: host.current ? host.current.title : ""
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
                text: host.current ? host.current.message : ""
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
                    text: host.current ? host.current.buttonTitle : ""
                    size: 17
                    weight: host.current && host.current.cancelStyle ? Font.DemiBold : Theme.regular
                    color: Qt.rgba(10 / 255, 132 / 255, 255 / 255, 1)
                }
                MouseArea { anchors.fill: parent; onClicked: host.dismiss() }
            }
        }
    }
}
