import QtQuick

// The dark top-to-bottom gradient laid under every screen's views.
Rectangle {
    anchors.fill: parent
    gradient: Gradient {
        orientation: Gradient.Vertical
        GradientStop { position: 0.0; color: Theme.gradientTop }
        GradientStop { position: 1.0; color: Theme.gradientBottom }
    }
}
