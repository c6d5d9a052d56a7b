import QtQuick
import Qt5Compat.GraphicalEffects

// A dark frosted backdrop: the content behind it blurred, then a dark tint.
// Without a GL context the blur is dropped and the tint alone remains.
Item {
    id: backdrop
    property Item sourceItem

    ShaderEffectSource {
        id: captured
        anchors.fill: parent
        sourceItem: backdrop.visible ? backdrop.sourceItem : null
        live: true
        // The blurred copy stands in for the original while the backdrop is up.
        hideSource: backdrop.visible && GraphicsInfo.api !== GraphicsInfo.Software
        visible: false
    }
    FastBlur {
        anchors.fill: parent
        source: captured
        radius: 64
        visible: backdrop.sourceItem !== null
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(24 / 255, 24 / 255, 28 / 255, 0.72)
    }
    MouseArea { anchors.fill: parent } // the form underneath takes no touches
}
