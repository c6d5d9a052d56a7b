import QtQuick
import Quillora

// The mood picker's sheet: header, "Mood", the current option's description,
// the option grid and "Save".
BaseScreen {
    id: root
    readonly property real k: Theme.k
    onActiveFocusChanged: if (activeFocus) toneCollectionView.forceActiveFocus()

    ModalHeader {
        id: modalHeader
        objectName: "modalHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * root.k
        title: "Mood"
        symbol: "moon.stars"
    }

    AppText {
        id: nameLabel
        objectName: "nameLabel"
        x: 16 * root.k
        y: modalHeader.height + 20 * root.k
        width: parent.width - 32 * root.k
        height: 19 * root.k
        text: "Mood"
        size: 16
        weight: Theme.bold
    }

    Item {
        id: bgDescriptionView
        objectName: "bgDescriptionView"
        x: 16 * root.k
        y: nameLabel.y + nameLabel.height + 5 * root.k
        width: parent.width - 32 * root.k
        height: 34 * root.k

        AppText {
            id: descriptionOption
            objectName: "descriptionOption"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            text: root.controller.descriptionText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            size: 13
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
        }
    }

    OptionGrid {
        id: toneCollectionView
        objectName: "toneCollectionView"
        controller: root.controller
        x: 16 * root.k
        y: bgDescriptionView.y + bgDescriptionView.height + 15 * root.k
        width: parent.width - 32 * root.k
        height: Math.max(0, saveButton.y + 50 * root.k - y)
        cellDelegate: ToneCollectionCell { }
        KeyNavigation.tab: saveButton
    }

    SaveButton {
        id: saveButton
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - 30 * root.k - height
        width: 160 * root.k
        height: 60 * root.k
        onTapped: root.controller.saveTapped()
    }
}
