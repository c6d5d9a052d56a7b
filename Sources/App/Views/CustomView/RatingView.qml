import QtQuick
import Quillora

// The one-time review card: "Help Us Grow", stars, a line of text, "OK, sure"
// and "No, thanks". 300 points wide; its height follows its contents.
Rectangle {
    id: card
    objectName: "ratingPopup"
    signal confirmTapped()
    signal noThanksTapped()
    property alias confirmButton: confirmButton
    property alias nothanksButton: nothanksButton
    width: 300 * Theme.k
    height: nothanksButton.y + nothanksButton.height + 20 * Theme.k
    radius: 25 * Theme.k
    color: "white"
    clip: true
    // Read as one dialog: its title, and what it asks.
    Accessible.role: Accessible.Dialog
    Accessible.name: thankLabel.text
    Accessible.description: desLabel.text
    Accessible.ignored: !visible
    // Shown, it takes the keyboard: "OK, sure" first.
    function takeFocus() { confirmButton.forceActiveFocus() }

    // Taps on the card itself must not reach the backdrop, which closes it for good.
    MouseArea { anchors.fill: parent }

    AppText {
        id: thankLabel
        objectName: "thankLabel"
        text: qsTr("Help Us Grow")
        color: Theme.cardText
        size: 20
        weight: Theme.bold
        anchors.horizontalCenter: parent.horizontalCenter
        y: 20 * Theme.k
    }
    AssetImage {
        id: iconImageView
        objectName: "iconImageView"
        name: "rating_stars"
        anchors.horizontalCenter: parent.horizontalCenter
        y: thankLabel.y + thankLabel.height + 20 * Theme.k
        width: 190 * Theme.k
        height: 40 * Theme.k
    }
    AppText {
        id: desLabel
        objectName: "desLabel"
        text: qsTr("Show your love by giving us\na review on the Appstore")
        color: Theme.cardText
        size: 14
        weight: Theme.medium
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 2
        anchors.left: parent.left
        anchors.right: parent.right
        y: iconImageView.y + iconImageView.height + 20 * Theme.k
    }
    PrimaryButton {
        id: confirmButton
        objectName: "confirmButton"
        title: qsTr("OK, sure")
        fontSize: 16
        cornerRadius: 25
        fontWeight: Theme.bold
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 35 * Theme.k
        anchors.rightMargin: 35 * Theme.k
        y: desLabel.y + desLabel.height + 20 * Theme.k
        height: 50 * Theme.k
        onTapped: card.confirmTapped()
    }
    Item {
        id: nothanksButton
        objectName: "nothanksButton"
        anchors.horizontalCenter: parent.horizontalCenter
        y: confirmButton.y + confirmButton.height + 15 * Theme.k
        width: noThanksLabel.implicitWidth + 16
        height: 18 * Theme.k
        AppText {
            id: noThanksLabel
            anchors.centerIn: parent
            text: qsTr("No, thanks")
            size: 14
            color: Theme.mutedGrey
            font.underline: true
        }
        TapArea { name: noThanksLabel.text; onActivated: card.noThanksTapped() }
    }
}
