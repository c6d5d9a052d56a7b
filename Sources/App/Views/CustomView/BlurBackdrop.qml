import QtQuick

// A dark frosted backdrop: the content behind it blurred, then a dark tint.
// The blur exists only while the backdrop is up (its component, the effects
// module and their offscreen textures are made then, and released when it goes).
// Without a GL context the blur is dropped and the tint alone remains.
Item {
    id: backdrop
    property Item sourceItem
    readonly property color tint: Qt.rgba(24 / 255, 24 / 255, 28 / 255, 0.72)
    readonly property bool blurring: visible && sourceItem !== null && GraphicsInfo.api !== GraphicsInfo.Software

    Loader {
        anchors.fill: parent
        active: backdrop.blurring
        // By URL, so the effects module loads only when a blur is first shown.
        source: active ? Qt.resolvedUrl("BackdropBlur.qml") : ""
        onLoaded: item.sourceItem = Qt.binding(() => backdrop.sourceItem)
    }
    Rectangle {
        anchors.fill: parent
        color: backdrop.tint
    }
    MouseArea { anchors.fill: parent } // the form underneath takes no touches
}
