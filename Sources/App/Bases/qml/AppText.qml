import QtQuick

// A text in the app's font: size in points (not scaled), weight as the design names it.
// Plain text by default: captions, configuration texts and the user's own words
// are shown as they are, never read as markup (an <img> would be fetched).
Text {
    property real size: 14
    property int weight: Theme.regular
    color: Theme.text
    font.family: Theme.fontFamily
    font.pixelSize: size
    font.weight: weight
    verticalAlignment: Text.AlignVCenter
    // The leading edge: mirrored to the right in a right-to-left layout,
    // whatever script the text is in. What the user wrote or a caption is
    // aligned by its own direction instead (horizontalAlignment: undefined).
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
}
