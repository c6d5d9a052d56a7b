import QtQuick
import Quillora

// The audience picker's sheet: header, the option grid and "Save".
BaseScreen {
    id: root
    readonly property real k: Theme.k
    // All of it without scrolling: the sheet is made no taller than this.
    implicitHeight: modalHeader.height + optionsPage.contentHeight + saveRoom
    readonly property real saveRoom: (60 + 30) * k
    onActiveFocusChanged: if (activeFocus) targetCollectionView.forceActiveFocus()

    ModalHeader {
        id: modalHeader
        objectName: "modalHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * root.k
        title: qsTr("Audience")
        symbol: "person"
        iconWidth: 23
        iconHeight: 24
    }

    // The grid scrolls when the sheet is too short for it; "Save" keeps its
    // own space under it.
    ScrollPage {
        id: optionsPage
        objectName: "optionsPage"
        anchors.top: modalHeader.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: saveButton.top
        contentHeight: targetCollectionView.y + targetCollectionView.height + 15 * root.k

        OptionGrid {
            id: targetCollectionView
            objectName: "targetCollectionView"
            controller: root.controller
            x: 16 * root.k
            y: 20 * root.k
            width: parent.width - 32 * root.k
            height: root.controller.gridHeight
            cellDelegate: ItemOptionCell { }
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
