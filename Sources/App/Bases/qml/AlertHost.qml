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
        if (!current)
            return
        if (!popupLoader.item)
            popupLoader.setSource(Qt.resolvedUrl("AlertPopup.qml"), { host: host })
        popupLoader.item.open()
    }
    function dismiss() {
        if (popupLoader.item)
            popupLoader.item.close()
    }

    // Nothing of the alert is built until the first one comes.
    Loader { id: popupLoader }
}

