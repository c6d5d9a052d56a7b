import QtQuick
import Quillora

// The splash: artwork, welcome text, and a credit line at the bottom.
BaseScreen {
    id: root

    // The picture exists only while the splash shows: once a screen covers
    // it (the navigation hides the screens under the top one), the picture,
    // its texture and its pixels go.
    Loader {
        id: rootImageSlot
        active: root.visible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // In a short window the picture gives way to the text under it
        // (RootViewController::splashPictureRequest draws it at that size).
        height: Math.max(1, Math.min(500 * Theme.k, root.height - root.controller.splashTextRoom * Theme.k))
        sourceComponent: AssetImage {
            objectName: "rootImageView"
            name: "splash_image"
            cache: false
            fillMode: Image.PreserveAspectFit
        }
    }

    TwoPartLabel {
        id: nameAppLabel
        objectName: "nameAppLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: rootImageSlot.bottom
        anchors.topMargin: 20 * Theme.k
        height: 78 * Theme.k
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 2
        firstText: qsTr("Welcome to")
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
        firstText: qsTr("Powered by")
        secondText: "\nA.I."
        firstSize: 14
        secondSize: 16
        firstWeight: Theme.regular
        secondWeight: Theme.bold
    }
}
