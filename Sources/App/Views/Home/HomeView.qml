import QtQuick
import Quillora

BaseScreen {
    id: root
    HeaderView {
        id: hearderView
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60 * Theme.k
    }
}
