import QtQuick

// Root of every screen's view. The controller sets the background colour and
// lays the gradient beneath when the view loads.
Rectangle {
    id: screen
    required property QtObject controller
    color: "transparent"
    // Design-point helper for the views of this screen.
    function s(points) { return points * Theme.k }
}
