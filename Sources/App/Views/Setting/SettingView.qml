import QtQuick
import Quillora

// The settings screen: a grouped list under the header. Headers are 50 and rows
// 60 fixed points high; rows carry their own hairline and rounded corners.
BaseScreen {
    id: root
    readonly property real k: Theme.k
    // Escape leaves the screen as its back button does.
    Keys.onEscapePressed: event => { event.accepted = true; root.controller.backTapped() }
    // Given the keyboard as it opens, the screen hands it to its list.
    onActiveFocusChanged: if (activeFocus) settingTableView.forceActiveFocus()

    NavHeader {
        id: navHeader
        objectName: "navHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60 * root.k
        title: qsTr("Settings")
        onBackTapped: root.controller.backTapped()
    }

    ListView {
        id: settingTableView
        objectName: "settingTableView"
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Settings")
        Accessible.ignored: !visible
        anchors.top: navHeader.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16 * root.k
        anchors.rightMargin: 16 * root.k
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.controller.items
        keyNavigationEnabled: true
        activeFocusOnTab: true
        currentIndex: -1
        Keys.onReturnPressed: if (currentItem && currentItem.isRow) currentItem.activate()
        Keys.onSpacePressed: if (currentItem && currentItem.isRow) currentItem.activate()

        delegate: Item {
            id: entry
            required property var modelData
            required property int index
            readonly property bool isRow: modelData.kind !== "header"
            readonly property bool isSwitch: modelData.kind === "switch"
            function activate() { root.controller.rowTapped(modelData.section, modelData.row) }
            objectName: isRow ? "settingRow_" + modelData.section + "_" + modelData.row : "settingHeader_" + modelData.title
            width: settingTableView.width
            height: isRow ? 60 : 50
            Accessible.role: isSwitch ? Accessible.CheckBox : isRow ? Accessible.Button : Accessible.Heading
            Accessible.name: isRow ? modelData.text : modelData.title
            Accessible.checkable: isSwitch
            Accessible.checked: isSwitch && root.controller.altText
            Accessible.onPressAction: if (isRow) activate()
            Accessible.onToggleAction: if (isSwitch) activate()
            Accessible.focusable: isRow
            Accessible.focused: isRow && settingTableView.activeFocus && settingTableView.currentIndex === index
            Accessible.ignored: !visible

            AppText {
                objectName: "sectionTitle"
                visible: !entry.isRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.rightMargin: 32
                y: 20
                height: 24
                text: entry.modelData.title || ""
                textFormat: Text.PlainText
                color: Theme.textSecondary
                size: 16
                weight: Theme.bold
            }

            SettingRow {
                anchors.fill: parent
                visible: entry.isRow
                row: entry.modelData
                highlighted: settingTableView.activeFocus && settingTableView.currentIndex === entry.index
                onTapped: entry.activate()
            }

            // The "Alt text" switch; the whole row toggles it too.
            AppSwitch {
                id: rowSwitch
                objectName: "altTextSwitch"
                exposed: false
                visible: entry.isSwitch
                anchors.right: parent.right
                anchors.rightMargin: 16 * root.k
                anchors.verticalCenter: parent.verticalCenter
                width: 50 * root.k
                height: 30 * root.k
                checked: root.controller.altText
                onToggled: on => {
                    root.controller.setAltText(on)
                    checked = Qt.binding(() => root.controller.altText)
                }
            }
        }
    }
}
