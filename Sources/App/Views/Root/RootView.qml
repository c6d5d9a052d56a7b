import QtQuick
import Quillora

// The splash: artwork, welcome text, and a credit line at the bottom.
BaseScreen {
    id: root

    AssetImage {
        id: rootImageView
        objectName: "rootImageView"
        name: "splash_image"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 500 * Theme.k
        fillMode: Image.PreserveAspectFit
    }

    TwoPartLabel {
        id: nameAppLabel
        objectName: "nameAppLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: rootImageView.bottom
        anchors.topMargin: 20 * Theme.k
        height: 78 * Theme.k
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 2
        firstText: "Welcome to"
        secondText: "\nQuillora"
        firstSize: 27
        secondSize: 32
        firstWeight: Theme.regular
        secondWeight: Theme.bold
    }

    TwoPartLabel {
        id: textChatgptLabel
        objectName: "textChatgptLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10 * Theme.k
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 2
        firstText: "Powered by"
        secondText: "\nA.I."
        firstSize: 14
        secondSize: 16
        firstWeight: Theme.regular
        secondWeight: Theme.bold
    }
}
