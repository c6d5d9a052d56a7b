import QtQuick

// The shadow a view casts: colour at opacity 0.25, straight down by offsetY,
// blurred by radius (fixed points). Place it as a sibling beneath the target,
// a rounded rectangle (its corner radius is taken from it). Drawn from one small
// nine-patch image (image://shadow), not an offscreen layer.
BorderImage {
    id: shadow
    required property Item target
    property color shadowColor: "black"
    property real offsetY: 0
    property real radius: 0
    property real cornerRadius: target && target.radius !== undefined ? target.radius : 0
    readonly property color tint: Qt.rgba(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * 0.25)
    // As ShadowImageProvider::margin and ::border.
    readonly property int margin: Math.ceil(3 * (Math.max(0, radius) + 1) / 3.3333) + 1
    readonly property int edge: Math.ceil(Math.max(0, cornerRadius)) + 2 * margin
    x: target.x - margin
    y: target.y - margin + offsetY
    width: target.width + 2 * margin
    height: target.height + 2 * margin
    border { left: edge; right: edge; top: edge; bottom: edge }
    source: visible ? "image://shadow/" + Math.round(cornerRadius * 100) / 100 + "/" + radius + "/"
                      + tint.toString().substring(1) : ""
    smooth: true
}
