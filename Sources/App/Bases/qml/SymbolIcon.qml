import QtQuick
import Quillora

// A phone system symbol drawn from the Material Icons font, tinted like a template image.
Text {
    id: icon
    property string symbol
    property color tint: Theme.text
    property real iconSize: 20
    text: ViewHelpers.symbolGlyph(symbol)
    color: tint
    font.family: Theme.symbolFontFamily
    font.pixelSize: iconSize
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    fontSizeMode: Text.Fit
    minimumPixelSize: 4
    textFormat: Text.PlainText
    // As the phone's symbols do, one that points back or forward turns round
    // in a right-to-left layout; the others are drawn as they are.
    readonly property bool pointsAlong: symbol.endsWith(".backward") || symbol.endsWith(".forward")
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.pointsAlong && icon.LayoutMirroring.enabled ? -1 : 1
    }
}
