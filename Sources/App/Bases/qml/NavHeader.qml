import QtQuick
import Quillora

// The top bar of pushed screens: back button, centred title, hairline.
// The owning screen places it, sets the title and handles the back button.
Item {
    id: header
    property alias backButton: backButton
    property alias titleHeaderLabel: titleHeaderLabel
    property alias line: line
    property alias title: titleHeaderLabel.text
    signal backTapped()

    Item {
        id: backButton
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 20 * Theme.k
        width: 40 * Theme.k
        height: 40 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        // The chevron points the way back: to the right in a right-to-left layout.
        AssetImage { objectName: "backImage"; anchors.fill: parent; name: "icon_back"; fillMode: Image.PreserveAspectCrop; mirror: backButton.LayoutMirroring.enabled }
        TapArea { name: qsTr("Back"); onActivated: header.backTapped() }
    }

    AppText {
        id: titleHeaderLabel
        objectName: "titleHeaderLabel"
        // A longer title (other languages) is set smaller before it is cut.
        width: 200 * Theme.k
        height: 40 * Theme.k
        anchors.centerIn: parent
        size: 20
        weight: Theme.bold
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 14
        elide: Text.ElideRight
    }

    Rectangle {
        id: line
        objectName: "line"
        color: Theme.hairline
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1 * Theme.k
    }
}
