import QtQuick
import Qt5Compat.GraphicalEffects

// The blurred copy of the content behind a backdrop; it stands in for the
// original while it exists. Loaded by BlurBackdrop only while a blur shows.
Item {
    id: blur
    property Item sourceItem

    ShaderEffectSource {
        id: captured
        anchors.fill: parent
        sourceItem: blur.sourceItem
        live: true
        hideSource: true
        visible: false
    }
    FastBlur {
        anchors.fill: parent
        source: captured
        radius: 64
    }
}
