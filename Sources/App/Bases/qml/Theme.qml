pragma Singleton
import QtQuick

// The palette and the width factor. Every layout length is a design point on a
// 393-point-wide screen multiplied by k; font sizes are not scaled.
QtObject {
    // Set by the app window from its screens' column (PhoneColumn: never wider
    // than the widest phone), and by QML tests.
    property real k: 1.0
    function s(points) { return points * k }
    // The column the screens are laid out in; sheets keep to it too.
    readonly property real columnWidth: 393 * k

    readonly property string fontFamily: "Inter"
    readonly property string symbolFontFamily: "Material Icons"

    readonly property color screenBackground: Qt.rgba(20 / 255, 20 / 255, 21 / 255, 1)
    readonly property color gradientTop: Qt.rgba(34 / 255, 36 / 255, 93 / 255, 1)
    readonly property color gradientBottom: Qt.rgba(16 / 255, 17 / 255, 63 / 255, 1)
    readonly property color text: "#ffffff"
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.55)
    readonly property color hairline: Qt.rgba(1, 1, 1, 0.03)
    readonly property color primary: Qt.rgba(136 / 255, 67 / 255, 254 / 255, 1)
    readonly property color panel: Qt.rgba(35 / 255, 37 / 255, 94 / 255, 1)
    readonly property color indicator: Qt.rgba(19 / 255, 21 / 255, 72 / 255, 1)
    readonly property color accentGreen: Qt.rgba(44 / 255, 206 / 255, 146 / 255, 1)
    readonly property color accentYellow: Qt.rgba(255 / 255, 220 / 255, 109 / 255, 1)
    readonly property color cardText: Qt.rgba(29 / 255, 30 / 255, 32 / 255, 1)
    readonly property color mutedGrey: Qt.rgba(148 / 255, 148 / 255, 152 / 255, 1)
    readonly property color lightGrey: Qt.rgba(242 / 255, 242 / 255, 242 / 255, 1)
    readonly property color black: "#000000"
    readonly property color orange: Qt.rgba(255 / 255, 190 / 255, 95 / 255, 1)
    readonly property color lime: Qt.rgba(236 / 255, 255 / 255, 119 / 255, 1)
    readonly property color pink: Qt.rgba(252 / 255, 119 / 255, 255 / 255, 1)
    readonly property color grey: Qt.rgba(153 / 255, 153 / 255, 153 / 255, 1)
    readonly property color red: Qt.rgba(255 / 255, 114 / 255, 54 / 255, 1)
    readonly property color blue: Qt.rgba(54 / 255, 158 / 255, 255 / 255, 1)
    readonly property color nearBlack: Qt.rgba(29 / 255, 30 / 255, 32 / 255, 1)
    readonly property color gold: Qt.rgba(255 / 255, 198 / 255, 28 / 255, 1)

    // Font weights as the design names them.
    readonly property int regular: Font.Normal
    readonly property int medium: Font.Medium
    readonly property int bold: Font.Bold
}
