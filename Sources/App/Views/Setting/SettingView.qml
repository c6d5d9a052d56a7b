import QtQuick
import Quillora

BaseScreen {
    id: root

    NavHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60 * Theme.k
        title: "Settings"
        onBackTapped: root.controller.backTapped()
    }
}
