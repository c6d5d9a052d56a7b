import QtQuick
import Quillora

BaseScreen {
    id: root
    HeaderView {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60 * Theme.k
    }
}
