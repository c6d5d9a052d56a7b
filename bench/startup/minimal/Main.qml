import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 393
    height: 852
    visible: true
    title: "Minimal"

    Column {
        anchors.centerIn: parent
        spacing: 16
        Text { text: "Hello" }
        Button { text: "Button" }
    }
}
