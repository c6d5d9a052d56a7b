import QtQuick
import QtQuick.Controls
import Quillora

// Settings → Networks: which networks get a badge under each caption, one
// checklist row per network with how it counts; a network whose limit is the
// server's has a number field for the user's own server.
BaseScreen {
    id: root
    readonly property real k: Theme.k
    // Escape leaves the screen as its back button does.
    Keys.onEscapePressed: event => { event.accepted = true; root.controller.backTapped() }

    NavHeader {
        id: navHeader
        objectName: "navHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60 * root.k
        title: qsTr("Networks")
        onBackTapped: root.controller.backTapped()
    }

    ScrollPage {
        id: scroller
        objectName: "networksScroller"
        anchors.top: navHeader.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16 * root.k
        anchors.rightMargin: 16 * root.k
        contentHeight: content.height + 16 * root.k

        Column {
            id: content
            width: scroller.width
            spacing: 0

            AppText {
                objectName: "networksIntro"
                width: parent.width
                topPadding: 14
                bottomPadding: 10
                text: qsTr("A badge under each caption says whether it fits, counted the way that network counts.")
                size: 14
                color: Theme.textSecondary
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignTop
            }

            Rectangle {
                objectName: "networksPanel"
                width: parent.width
                height: rowsColumn.height
                radius: 15
                color: Theme.panel

                Column {
                    id: rowsColumn
                    width: parent.width

                    Repeater {
                        model: root.controller.rows
                        delegate: Item {
                            id: row
                            required property var modelData
                            required property int index
                            readonly property bool shown: modelData.shown
                            function toggle() { root.controller.setShown(modelData.id, !shown) }
                            objectName: "networkRow_" + modelData.id
                            width: rowsColumn.width
                            height: Math.max(60, texts.height + 22)

                            Rectangle {
                                visible: row.index > 0
                                x: 16
                                width: parent.width - 32
                                height: 1
                                color: Qt.rgba(1, 1, 1, 0.06)
                            }

                            // The whole row is the check box: a tap, Space or
                            // Return toggles it; the limit field sits above it.
                            TapArea {
                                objectName: "networkToggle"
                                role: Accessible.CheckBox
                                name: row.modelData.name
                                description: row.modelData.detail
                                checkable: true
                                checked: row.shown
                                ringRadius: 12
                                onActivated: row.toggle()
                            }

                            Rectangle {
                                id: checkBox
                                objectName: "networkCheck_" + row.modelData.id
                                anchors.left: parent.left
                                anchors.leftMargin: 16
                                y: 13
                                width: 22
                                height: 22
                                radius: 6
                                color: row.shown ? Theme.primary : "transparent"
                                border.width: row.shown ? 0 : 1.5
                                border.color: Qt.rgba(1, 1, 1, 0.35)
                                AppText {
                                    anchors.centerIn: parent
                                    visible: row.shown
                                    text: "\u2713"
                                    size: 14
                                    weight: Theme.bold
                                }
                            }

                            Column {
                                id: texts
                                anchors.left: checkBox.right
                                anchors.leftMargin: 12
                                anchors.right: limitField.visible ? limitField.left : parent.right
                                anchors.rightMargin: limitField.visible ? 12 : 16
                                y: 11
                                spacing: 2
                                AppText {
                                    objectName: "networkName"
                                    width: parent.width
                                    text: row.modelData.name
                                    size: 15
                                    weight: Theme.medium
                                    elide: Text.ElideRight
                                }
                                AppText {
                                    objectName: "networkDetail"
                                    width: parent.width
                                    text: row.modelData.detail
                                    size: 12
                                    color: Theme.textSecondary
                                    wrapMode: Text.WordWrap
                                }
                                AppText {
                                    visible: row.modelData.userLimit
                                    width: parent.width
                                    text: qsTr("Your server may allow more: type its limit.")
                                    size: 12
                                    color: Theme.textSecondary
                                    wrapMode: Text.WordWrap
                                }
                            }

                            // The user's own server limit; empty is the table's.
                            Rectangle {
                                id: limitField
                                objectName: "serverLimitField"
                                visible: row.modelData.userLimit
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                y: 14
                                width: 76
                                height: 32
                                radius: 10
                                color: Qt.rgba(1, 1, 1, 0.08)
                                border.width: limitInput.activeFocus ? 1 : 0
                                border.color: Theme.primary
                                TextField {
                                    id: limitInput
                                    objectName: "serverLimitInput"
                                    anchors.fill: parent
                                    text: row.modelData.ownLimit
                                    placeholderText: String(row.modelData.defaultLimit)
                                    placeholderTextColor: Theme.textSecondary
                                    color: Theme.text
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                    horizontalAlignment: TextInput.AlignHCenter
                                    leftPadding: 6
                                    rightPadding: 6
                                    background: null
                                    selectByMouse: true
                                    inputMethodHints: Qt.ImhDigitsOnly
                                    // Empty is acceptable too: it goes back to the table's limit.
                                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,7}/ }
                                    Accessible.name: qsTr("%1 server limit").arg(row.modelData.name)
                                    Accessible.ignored: !visible
                                    onEditingFinished: {
                                        if (!root.controller.setServerLimit(row.modelData.id, text))
                                            text = row.modelData.ownLimit
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
