import QtQuick
import QtQuick.Controls
import Quillora

// "History": a search field over the saved generations, newest first; each row
// shows its photos, first caption, time and options, with a delete button.
// Opening a row shows its captions in the results view over the list.
BaseScreen {
    id: root
    readonly property real k: Theme.k
    // Given the keyboard as it opens, the screen hands it to the search field.
    onActiveFocusChanged: if (activeFocus) searchField.forceActiveFocus()

    Keys.onEscapePressed: event => {
        if (root.controller.confirmingClear)
            root.controller.cancelClearTapped()
        else if (root.controller.resultsVisible)
            root.controller.closeResultsTapped()
        else
            root.controller.backTapped()
        event.accepted = true
    }

    Item {
        id: listLayer
        anchors.fill: parent
        // Nothing under the results or the question takes keys or taps.
        enabled: !root.controller.resultsVisible && !root.controller.confirmingClear

        NavHeader {
            id: navHeader
            objectName: "navHeader"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 60 * root.k
            title: qsTr("History")
            onBackTapped: root.controller.backTapped()

            AppText {
                id: clearButton
                objectName: "clearHistoryButton"
                anchors.right: parent.right
                anchors.rightMargin: 20 * root.k
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Clear")
                size: 15
                weight: Theme.medium
                color: Theme.red
                visible: historyList.count > 0 || root.controller.query.length > 0
                TapArea {
                    // A finger's size around the word.
                    anchors.fill: undefined
                    anchors.centerIn: parent
                    width: Math.max(parent.width, 44 * root.k)
                    height: 44 * root.k
                    name: qsTr("Clear history")
                    onActivated: root.controller.clearTapped()
                }
            }
        }

        Rectangle {
            id: searchBox
            objectName: "searchBox"
            anchors.top: navHeader.bottom
            anchors.topMargin: 12 * root.k
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16 * root.k
            anchors.rightMargin: 16 * root.k
            height: 44 * root.k
            radius: 14 * root.k
            color: Theme.panel
            border.width: searchField.activeFocus ? 1 : 0
            border.color: Theme.primary

            TextField {
                id: searchField
                objectName: "searchField"
                anchors.fill: parent
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 15
                leftPadding: 14
                rightPadding: 14
                placeholderText: qsTr("Search captions")
                placeholderTextColor: Theme.textSecondary
                selectionColor: Theme.primary
                selectByMouse: true
                background: null
                focus: true
                Accessible.name: qsTr("Search captions")
                Accessible.ignored: !visible
                onTextChanged: searchDelay.restart()
                Keys.onReturnPressed: { searchDelay.stop(); root.controller.query = text }
                Keys.onDownPressed: historyList.forceActiveFocus()
            }
            // A search per pause in typing, not per key.
            Timer {
                id: searchDelay
                interval: 200
                onTriggered: root.controller.query = searchField.text
            }
        }

        ListView {
            id: historyList
            objectName: "historyList"
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Saved captions")
            Accessible.ignored: !visible
            anchors.top: searchBox.bottom
            anchors.topMargin: 12 * root.k
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16 * root.k
            anchors.rightMargin: 16 * root.k
            clip: true
            spacing: 10 * root.k
            boundsBehavior: Flickable.StopAtBounds
            model: root.controller.list
            keyNavigationEnabled: true
            activeFocusOnTab: true
            currentIndex: -1
            Keys.onReturnPressed: if (currentIndex >= 0) root.controller.rowTapped(currentIndex)
            Keys.onDeletePressed: if (currentIndex >= 0) root.controller.deleteTapped(currentIndex)

            delegate: Rectangle {
                id: row
                required property int index
                required property var generationId
                required property string timeText
                required property string context
                required property string optionsText
                required property string firstCaption
                required property int captionCount
                required property int photoCount
                objectName: "historyRow_" + index
                width: historyList.width
                height: 128 * root.k
                radius: 18 * root.k
                color: Theme.panel
                border.width: ListView.isCurrentItem && historyList.activeFocus && KeyboardFocus.shown ? 2 : 0
                border.color: Theme.primary

                // The list moves its highlight with the arrow keys and opens it
                // with Return: no Tab stop per row, the highlight is the focus.
                TapArea {
                    objectName: "historyRowArea"
                    name: row.firstCaption + ", " + row.timeText
                    description: row.optionsText
                    ringRadius: row.radius
                    activeFocusOnTab: false
                    Accessible.focused: row.ListView.isCurrentItem && historyList.activeFocus
                    onActivated: root.controller.rowTapped(row.index)
                }

                Row {
                    id: strip
                    objectName: "thumbnailStrip"
                    anchors.left: parent.left
                    anchors.leftMargin: 14 * root.k
                    y: 14 * root.k
                    spacing: 6 * root.k
                    Repeater {
                        model: Math.min(row.photoCount, 5)
                        Image {
                            required property int index
                            width: 36 * root.k
                            height: 36 * root.k
                            source: "image://history/" + row.generationId + "/" + index
                            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                            sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                            fillMode: Image.PreserveAspectCrop
                            cache: false
                            smooth: true
                        }
                    }
                }

                AppText {
                    objectName: "historyTime"
                    anchors.right: deleteButton.left
                    anchors.rightMargin: 8 * root.k
                    anchors.verticalCenter: strip.verticalCenter
                    text: row.timeText
                    size: 12
                    color: Theme.textSecondary
                }

                Item {
                    id: deleteButton
                    objectName: "deleteButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 12 * root.k
                    anchors.verticalCenter: strip.verticalCenter
                    width: 20 * root.k
                    height: 20 * root.k
                    AssetImage { anchors.fill: parent; name: "icon_trash" }
                    // The Delete key removes the highlighted row: no Tab stop here.
                    TapArea {
                        anchors.fill: undefined
                        anchors.centerIn: parent
                        width: 44 * root.k
                        height: 44 * root.k
                        activeFocusOnTab: false
                        name: qsTr("Delete %1, %2").arg(row.firstCaption).arg(row.timeText)
                        onActivated: root.controller.deleteTapped(row.index)
                    }
                }

                AppText {
                    objectName: "historyCaption"
                    x: 14 * root.k
                    y: strip.y + 36 * root.k + 10 * root.k
                    width: parent.width - 28 * root.k
                    // A caption keeps its own direction, as on the results' pages.
                    horizontalAlignment: undefined
                    text: row.firstCaption
                    size: 15
                    weight: Theme.medium
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignTop
                }

                AppText {
                    objectName: "historyOptions"
                    x: 14 * root.k
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 10 * root.k
                    width: parent.width - 28 * root.k
                    text: (row.context.length > 0 ? "“" + row.context + "” · " : "") + row.optionsText
                    size: 12
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                }
            }
        }

        AppText {
            objectName: "historyEmpty"
            anchors.centerIn: historyList
            width: historyList.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: historyList.count === 0
            text: !root.controller.available ? qsTr("The history could not be opened.")
                  : root.controller.query.length > 0 ? qsTr("Nothing found.")
                  : qsTr("Captions you generate are kept here.")
            size: 15
            color: Theme.textSecondary
        }
    }

    Rectangle {
        id: resultsBackdrop
        objectName: "historyResultsBackdrop"
        anchors.fill: parent
        color: Qt.rgba(Theme.screenBackground.r, Theme.screenBackground.g, Theme.screenBackground.b, 0.92)
        visible: root.controller.resultsVisible
        MouseArea { anchors.fill: parent } // the list beneath takes no touches
    }
    WindowDim {
        screen: root
        visible: resultsBackdrop.visible && root.visible
        color: resultsBackdrop.color
    }

    // The captions in the middle; a window too short for them scrolls them.
    ScrollPage {
        id: resultsPage
        objectName: "historyResultsPage"
        anchors.fill: parent
        visible: root.controller.resultsVisible
        contentHeight: Math.max(height, resultView.height + 40 * root.k)

        GenerateResultView {
            id: resultView
            objectName: "historyResultView"
            model: root.controller.resultView
            width: resultsPage.width
            y: (resultsPage.contentHeight - height) / 2
            height: preferredHeight
            onVisibleChanged: if (visible) takeFocus(); else searchField.forceActiveFocus()
            regenerateAvailable: root.controller.canRegenerate
            onCloseTapped: root.controller.closeResultsTapped()
            onCopyTapped: page => root.controller.copyCaption(page)
            onCopyAltTapped: photo => root.controller.copyAltText(photo)
            onRegenerateTapped: root.controller.regenerateTapped()

            Toast { id: copiedToast; anchors.centerIn: parent }
        }
    }

    // "Clear history" asks first.
    Rectangle {
        id: confirmLayer
        objectName: "clearConfirmation"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)
        visible: root.controller.confirmingClear
        // The safe answer has the focus: Return does not wipe the history by accident.
        onVisibleChanged: if (visible) cancelButton.forceActiveFocus(); else searchField.forceActiveFocus()
        MouseArea { anchors.fill: parent; onClicked: root.controller.cancelClearTapped() }

        Rectangle {
            anchors.centerIn: parent
            width: 290 * root.k
            height: confirmColumn.implicitHeight + 40 * root.k
            radius: 20 * root.k
            color: Theme.panel
            MouseArea { anchors.fill: parent }

            Column {
                id: confirmColumn
                anchors.centerIn: parent
                width: parent.width - 40 * root.k
                spacing: 10 * root.k
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Clear history?")
                    size: 18
                    weight: Theme.bold
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("Every saved caption will be removed from this device.")
                    size: 14
                    color: Theme.textSecondary
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12 * root.k
                    Button {
                        id: cancelButton
                        objectName: "cancelClearButton"
                        text: qsTr("Cancel")
                        Accessible.name: qsTr("Cancel")
                        Accessible.ignored: !visible
                        onClicked: root.controller.cancelClearTapped()
                        Keys.onReturnPressed: root.controller.cancelClearTapped()
                    }
                    Button {
                        id: confirmButton
                        objectName: "confirmClearButton"
                        text: qsTr("Clear")
                        Accessible.name: qsTr("Clear")
                        Accessible.ignored: !visible
                        onClicked: root.controller.confirmClearTapped()
                        Keys.onReturnPressed: root.controller.confirmClearTapped()
                    }
                }
            }
        }
    }

    Connections {
        target: root.controller
        function onToastRequested(message) { copiedToast.show(message) }
    }
}
