import QtQuick
import Qt5Compat.GraphicalEffects

// The shadow a view casts: colour at opacity 0.25, straight down by offsetY,
// blurred by radius (fixed points). Place it as a sibling beneath the target.
DropShadow {
    required property Item target
    property color shadowColor: "black"
    property real offsetY: 0
    anchors.fill: target
    source: target
    horizontalOffset: 0
    verticalOffset: offsetY
    samples: Math.min(64, Math.max(1, Math.round(radius * 2 + 1)))
    color: Qt.rgba(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * 0.25)
    transparentBorder: true
    cached: true
}
