import QtQuick
import Quillora

// "Change App Icon": three icons in a row, the selected one with a purple
// border, and "Select".
BaseScreen {
    id: root
    readonly property real k: Theme.k
    // Escape leaves the screen as its back button does.
    Keys.onEscapePressed: event => { event.accepted = true; root.controller.backTapped() }
    // Given the keyboard as it opens, the screen hands it to the icons.
    onActiveFocusChanged: if (activeFocus) logoCollectionView.forceActiveFocus()

    NavHeader {
        id: navHeaderView
        objectName: "navHeaderView"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60 * root.k
        title: qsTr("Change App Icon")
        onBackTapped: root.controller.backTapped()
    }

    Item {
        id: logoCollectionView
        objectName: "logoCollectionView"
        anchors.top: navHeaderView.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16 * root.k
        anchors.rightMargin: 16 * root.k
        anchors.bottom: changeIconButton.top
        anchors.bottomMargin: 20 * root.k
        clip: true
        activeFocusOnTab: true
        // The icons flow from the leading edge (the right one in a right-to-left
        // layout), and the arrow keys follow them; the artwork itself is never mirrored.
        readonly property bool mirrored: LayoutMirroring.enabled
        function step(by) { root.controller.itemTapped(Math.max(0, Math.min(2, root.controller.selectedIndex + by))) }
        Keys.onLeftPressed: step(mirrored ? 1 : -1)
        Keys.onRightPressed: step(mirrored ? -1 : 1)
        Keys.onReturnPressed: root.controller.selectTapped()
        readonly property real side: root.controller.itemSide(root.width, Theme.k)
        // A flow row of three, spread edge to edge as a flow layout spreads a full row.
        readonly property real gap: (width - 3 * side) / 2

        Repeater {
            model: root.controller.appIconShowList
            delegate: Item {
                required property string modelData
                required property int index
                objectName: "logoCell_" + index
                readonly property real leading: index * (logoCollectionView.side + logoCollectionView.gap)
                x: logoCollectionView.mirrored ? logoCollectionView.width - width - leading : leading
                y: 10
                width: logoCollectionView.side
                height: logoCollectionView.side

                Rectangle {
                    id: logoImage
                    objectName: "logoImage"
                    anchors.fill: parent
                    radius: 15
                    clip: true
                    color: "transparent"
                    AssetImage {
                        anchors.fill: parent
                        name: modelData
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                Rectangle {
                    objectName: "selectionBorder"
                    anchors.fill: parent
                    radius: 15
                    color: "transparent"
                    border.width: root.controller.selectedIndex === index ? 2 : 0
                    border.color: Theme.primary
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: 18
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.text
                    visible: logoCollectionView.activeFocus && KeyboardFocus.shown && root.controller.selectedIndex === index
                }
                // The row holds the keyboard (one Tab stop, the arrows choose):
                // the chosen icon is the focused one for a screen reader.
                TapArea {
                    objectName: "logoChoice"
                    role: Accessible.RadioButton
                    name: qsTr("App icon %1").arg(index + 1)
                    checkable: true
                    checked: root.controller.selectedIndex === index
                    activeFocusOnTab: false
                    Accessible.focused: logoCollectionView.activeFocus && checked
                    onActivated: root.controller.itemTapped(index)
                }
            }
        }
    }

    PrimaryButton {
        id: changeIconButton
        objectName: "changeIconButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30 * root.k
        width: 190 * root.k
        height: 60 * root.k
        title: qsTr("Select")
        fontSize: 20
        cornerRadius: 30
        fontWeight: Font.DemiBold
        shadowEnabled: true
        shadowRadius: 10
        shadowOffsetY: 5
        onTapped: root.controller.selectTapped()
    }
}
