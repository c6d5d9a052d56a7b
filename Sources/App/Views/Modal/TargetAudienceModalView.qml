import QtQuick
import Quillora

// The audience picker's sheet: header, the option grid and "Save".
BaseScreen {
    id: root
    readonly property real k: Theme.k
    onActiveFocusChanged: if (activeFocus) targetCollectionView.forceActiveFocus()

    ModalHeader {
        id: modalHeader
        objectName: "modalHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * root.k
        title: "Audience"
        symbol: "person"
        iconWidth: 23
        iconHeight: 24
    }

    OptionGrid {
        id: targetCollectionView
        objectName: "targetCollectionView"
        controller: root.controller
        x: 16 * root.k
        y: modalHeader.height + 20 * root.k
        width: parent.width - 32 * root.k
        height: Math.max(0, saveButton.y + 50 * root.k - y)
        cellDelegate: ItemOptionCell { }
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
