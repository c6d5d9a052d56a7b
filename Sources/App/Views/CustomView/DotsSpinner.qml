import QtQuick

// A ring of fading dots, as the system's activity indicator draws it.
Item {
    id: spinner
    property bool running: false
    property color color: "white"
    property int count: 8
    property int phase: 0
    visible: running

    Timer {
        interval: 90
        repeat: true
        running: spinner.running
        onTriggered: spinner.phase = (spinner.phase + 1) % spinner.count
    }

    Repeater {
        model: spinner.count
        Rectangle {
            readonly property real angle: index * 2 * Math.PI / spinner.count - Math.PI / 2
            readonly property real ring: spinner.width / 2 - width / 2
            width: spinner.width * 0.16
            height: width
            radius: width / 2
            color: spinner.color
            x: spinner.width / 2 + ring * Math.cos(angle) - width / 2
            y: spinner.height / 2 + ring * Math.sin(angle) - height / 2
            opacity: 0.25 + 0.75 * (((index - spinner.phase + spinner.count) % spinner.count) / (spinner.count - 1))
        }
    }
}
