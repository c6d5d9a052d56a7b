import QtQuick
import Quillora

// A phone system symbol drawn from the Material Icons font, tinted like a template image.
Text {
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
}
