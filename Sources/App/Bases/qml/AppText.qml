import QtQuick

// A text in the app's font: size in points (not scaled), weight as the design names it.
Text {
    property real size: 14
    property int weight: Theme.regular
    color: Theme.text
    font.family: Theme.fontFamily
    font.pixelSize: size
    font.weight: weight
    verticalAlignment: Text.AlignVCenter
}
