import QtQuick
import Quillora

// The mood picker's sheet: header, "Mood", the current option's description,
// the option grid and "Save".
BaseScreen {
    id: root
    readonly property real k: Theme.k
    // All of it without scrolling: the sheet is made no taller than this.
    implicitHeight: modalHeader.height + optionsPage.contentHeight + saveRoom
    readonly property real saveRoom: (60 + 30) * k
    onActiveFocusChanged: if (activeFocus) toneCollectionView.forceActiveFocus()

    ModalHeader {
        id: modalHeader
        objectName: "modalHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * root.k
        title: qsTr("Mood")
        symbol: "moon.stars"
    }

    // Under the header, the name, the description and the grid scroll when the
    // sheet is too short for them; "Save" keeps its own space under them.
    ScrollPage {
        id: optionsPage
        objectName: "optionsPage"
        anchors.top: modalHeader.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: saveButton.top
        contentHeight: toneCollectionView.y + toneCollectionView.height + 15 * root.k

        AppText {
            id: nameLabel
            objectName: "nameLabel"
            x: 16 * root.k
            y: 20 * root.k
            width: parent.width - 32 * root.k
            height: 19 * root.k
            text: qsTr("Mood")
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
            height: root.controller.gridHeight
            cellDelegate: ToneCollectionCell { }
            KeyNavigation.tab: saveButton
            onCellHighlighted: (cell) => optionsPage.reveal(cell)
        }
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
