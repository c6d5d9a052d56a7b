import QtQuick
import Quillora

// A label whose text is two runs, each with its own font and colour.
Text {
    id: label
    property string firstText
    property string secondText
    property real firstSize: 14
    property real secondSize: 14
    property int firstWeight: Theme.regular
    property int secondWeight: Theme.regular
    property color firstColor: Theme.text
    property color secondColor: Theme.text
    textFormat: Text.RichText
    font.family: Theme.fontFamily
    wrapMode: Text.WordWrap
    text: ViewHelpers.twoPartText(firstText, secondText,
                                  Qt.font({ family: Theme.fontFamily, pixelSize: firstSize, weight: firstWeight }),
                                  Qt.font({ family: Theme.fontFamily, pixelSize: secondSize, weight: secondWeight }),
                                  firstColor, secondColor)
}
