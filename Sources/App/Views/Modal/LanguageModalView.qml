import QtQuick
import Quillora

// The language picker's sheet: header, a search field and the list of
// countries. The field has the keyboard when the sheet opens; Down and Up move
// through the rows, Return chooses the highlighted one, Escape closes.
BaseScreen {
    id: root
    readonly property real k: Theme.k
    onActiveFocusChanged: if (activeFocus) searchField.forceActiveFocus()

    ModalHeader {
        id: modalHeader
        objectName: "modalHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * root.k
        title: qsTr("Language")
        symbol: "translate"
        iconWidth: 37
        iconHeight: 24
    }

    Rectangle {
        id: languageSearchBar
        objectName: "languageSearchBar"
        x: 10 * root.k
        y: modalHeader.height + 10 * root.k
        width: parent.width - 20 * root.k
        height: 36 * root.k
        radius: 10 * root.k
        color: Qt.rgba(1, 1, 1, 0.08)

        SymbolIcon {
            id: magnifier
            anchors.left: parent.left
            anchors.leftMargin: 8 * root.k
            width: 20 * root.k
            height: 20 * root.k
            anchors.verticalCenter: parent.verticalCenter
            symbol: "magnifyingglass"
            tint: Theme.textSecondary
            iconSize: height
        }
        TextInput {
            id: searchField
            objectName: "searchField"
            anchors.left: magnifier.right
            anchors.leftMargin: 6 * root.k
            anchors.right: clearButton.left
            anchors.rightMargin: 6 * root.k
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.text
            selectionColor: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: 17
            clip: true
            text: root.controller.searchText
            onTextEdited: root.controller.searchText = text
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("Search")
            Accessible.ignored: !visible
            Accessible.searchEdit: true
            Keys.onDownPressed: languageTableView.moveHighlight(1)
            Keys.onUpPressed: languageTableView.moveHighlight(-1)
            Keys.onReturnPressed: languageTableView.chooseHighlighted()
            Keys.onEnterPressed: languageTableView.chooseHighlighted()

            AppText {
                anchors.fill: parent
                visible: searchField.text.length === 0
                text: qsTr("Search")
                color: Theme.textSecondary
                size: 17
            }
        }
        Item {
            id: clearButton
            objectName: "clearButton"
            anchors.right: parent.right
            anchors.rightMargin: 8 * root.k
            anchors.verticalCenter: parent.verticalCenter
            width: 18 * root.k
            height: 18 * root.k
            visible: searchField.text.length > 0
            AssetImage {
                anchors.fill: parent
                name: "icon_clear"
            }
            TapArea {
                anchors.margins: -8
                name: qsTr("Clear")
                onActivated: {
                    root.controller.searchText = ""
                    searchField.forceActiveFocus()
                }
            }
        }
    }

    ListView {
        id: languageTableView
        objectName: "languageTableView"
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Languages")
        Accessible.ignored: !visible
        x: 16 * root.k
        y: languageSearchBar.y + languageSearchBar.height
        width: parent.width - 32 * root.k
        height: parent.height - y
        topMargin: 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.controller.rows
        currentIndex: -1
        // A new search starts at the top with nothing highlighted.
        onModelChanged: { currentIndex = -1; positionViewAtBeginning() }

        function moveHighlight(step) {
            if (count === 0)
                return
            currentIndex = Math.max(0, Math.min(count - 1, currentIndex + step))
            positionViewAtIndex(currentIndex, ListView.Contain)
        }
        function chooseHighlighted() {
            if (currentIndex >= 0)
                root.controller.rowTapped(currentIndex)
        }

        delegate: LanguageCell {
            required property var modelData
            required property int index
            objectName: "languageRow_" + modelData.id
            width: languageTableView.width
            height: 45 * root.k
            flag: modelData.flag
            text: modelData.text
            onTapped: root.controller.rowTapped(index)

            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: 6 * root.k
                radius: 8 * root.k
                color: Qt.rgba(1, 1, 1, 0.08)
                visible: languageTableView.currentIndex === index
                z: -1
            }
        }
    }
}
