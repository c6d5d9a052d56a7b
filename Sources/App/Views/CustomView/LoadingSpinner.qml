import QtQuick
import QtQuick.Shapes
import Quillora

// A circle-stroke spinner: an arc turning, visible only while running.
Item {
    id: spinner
    property bool running: false
    property color color: "white"
    visible: running

    Shape {
        anchors.fill: parent
        // Smoothed through a multisampled layer, made only while it turns.
        layer.enabled: spinner.running
        layer.samples: 4
        RotationAnimation on rotation {
            running: spinner.running
            from: 0; to: 360
            duration: 900
            loops: Animation.Infinite
        }
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: Math.max(2, spinner.width * 0.08)
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: spinner.width / 2 - spinner.width * 0.06
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 270
            }
        }
    }
}
