import QtQuick
import QtQuick.Controls
import Quillora

// "Caption service": endpoint, model and key of the user's own
// OpenAI-compatible service, its model list, a connection test, and the way
// back to the app's service.
BaseScreen {
    id: root
    readonly property real k: Theme.k
    // Escape leaves the screen as its back button does.
    Keys.onEscapePressed: event => { event.accepted = true; root.controller.backTapped() }

    function fill() {
        endpointField.text = root.controller.endpoint
        modelField.text = root.controller.model
        keyField.text = root.controller.key
    }
    Component.onCompleted: fill()
    Connections {
        target: root.controller
        function onFormReset() { root.fill() }
    }

    NavHeader {
        id: navHeader
        objectName: "navHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60 * root.k
        title: qsTr("Caption service")
        onBackTapped: root.controller.backTapped()
    }

    ScrollPage {
        id: scroll
        objectName: "serviceScroll"
        anchors.top: navHeader.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: form.implicitHeight + 40 * root.k

        Column {
            id: form
            x: 20 * root.k
            y: 16 * root.k
            width: scroll.width - 40 * root.k
            spacing: 18 * root.k

            AppText {
                objectName: "serviceNote"
                width: parent.width
                text: root.controller.serviceNote + qsTr(" Any OpenAI-compatible chat service that reads images will do, on the web or on this computer.")
                size: 14
                wrapMode: Text.WordWrap
                color: Theme.textSecondary
            }

            ServiceField {
                id: endpointField
                objectName: "endpointField"
                width: parent.width
                label: qsTr("Endpoint")
                placeholder: "https://api.example.com/v1/chat/completions"
                note: root.controller.endpointError.length > 0 ? root.controller.endpointError
                      : root.controller.insecureWarning ? qsTr("Plain http: your key and photos would travel unencrypted to this server.") : ""
                noteKind: root.controller.endpointError.length > 0 ? 2 : root.controller.insecureWarning ? 1 : 0
                input.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onEdited: (text) => root.controller.endpointEdited(text)
                onCommitted: root.controller.commitEndpoint()
            }

            Column {
                width: parent.width
                spacing: 8 * root.k
                ServiceField {
                    id: modelField
                    objectName: "modelField"
                    width: parent.width
                    label: qsTr("Model")
                    placeholder: qsTr("The configured model")
                    note: root.controller.modelsMessage
                    onEdited: (text) => root.controller.modelEdited(text)
                    onCommitted: root.controller.commitModel()
                }
                SheetButton {
                    id: loadModelsButton
                    objectName: "loadModelsButton"
                    title: root.controller.loadingModels ? qsTr("Loading models…") : qsTr("Load models")
                    symbol: "server.rack"
                    width: parent.width
                    enabled: !root.controller.loadingModels
                    onTapped: root.controller.loadModels()
                }
                Flow {
                    objectName: "modelList"
                    width: parent.width
                    spacing: 8 * root.k
                    visible: root.controller.models.length > 0
                    Repeater {
                        model: root.controller.models
                        delegate: Rectangle {
                            required property string modelData
                            objectName: "modelChoice_" + modelData
                            width: choiceText.implicitWidth + 24
                            height: 32 * root.k
                            radius: height / 2
                            color: modelField.text === modelData ? Theme.primary : Theme.panel
                            AppText {
                                id: choiceText
                                anchors.centerIn: parent
                                text: parent.modelData
                                size: 13
                            }
                            TapArea {
                                role: Accessible.RadioButton
                                name: qsTr("Use model %1").arg(parent.modelData)
                                checkable: true
                                checked: modelField.text === parent.modelData
                                ringRadius: parent.radius
                                onActivated: root.controller.pickModel(parent.modelData)
                            }
                        }
                    }
                }
            }

            ServiceField {
                id: keyField
                objectName: "keyField"
                width: parent.width
                label: qsTr("API key")
                placeholder: "sk-…"
                note: root.controller.keyNote
                noteKind: root.controller.keyNoteIsWarning ? 1 : 0
                input.echoMode: showKey.checked ? TextInput.Normal : TextInput.Password
                trailing: showKey
                onEdited: (text) => root.controller.keyEdited(text)
                onCommitted: root.controller.commitKey()

                AbstractButton {
                    id: showKey
                    objectName: "showKeyButton"
                    parent: keyField.input.parent
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48 * root.k
                    height: 48 * root.k
                    checkable: true
                    Accessible.name: checked ? qsTr("Hide the key") : qsTr("Show the key")
                    Accessible.ignored: !visible
                    contentItem: SymbolIcon { symbol: showKey.checked ? "eye.slash" : "eye"; iconSize: 20; tint: Theme.textSecondary }
                    background: null
                }
            }

            // The endpoint moved to another server: does the key go along?
            Column {
                objectName: "keyQuestion"
                width: parent.width
                spacing: 8 * root.k
                visible: root.controller.keyQuestion.length > 0
                AppText {
                    objectName: "keyQuestionText"
                    width: parent.width
                    text: root.controller.keyQuestion
                    size: 14
                    wrapMode: Text.WordWrap
                    color: Theme.orange
                }
                Row {
                    width: parent.width
                    spacing: 10 * root.k
                    SheetButton {
                        objectName: "keepKeyButton"
                        width: (parent.width - parent.spacing) / 2
                        title: qsTr("Keep key")
                        symbol: "key"
                        onTapped: root.controller.keepKey()
                    }
                    SheetButton {
                        objectName: "clearKeyButton"
                        width: (parent.width - parent.spacing) / 2
                        title: qsTr("Clear key")
                        symbol: "trash"
                        outlined: true
                        onTapped: root.controller.dropKey()
                    }
                }
            }

            PrimaryButton {
                id: testButton
                objectName: "testConnectionButton"
                width: parent.width
                height: 48 * root.k
                title: root.controller.testing ? qsTr("Testing…") : qsTr("Test connection")
                fontSize: 17
                cornerRadius: 14
                enabled: !root.controller.testing
                accessibleName: qsTr("Test connection")
                onTapped: { root.forceActiveFocus(); root.controller.testConnection() }
            }

            Row {
                objectName: "testResultRow"
                width: parent.width
                spacing: 8 * root.k
                visible: root.controller.testState !== 0
                SymbolIcon {
                    width: 22; height: 22
                    visible: root.controller.testState >= 2
                    symbol: root.controller.testState === 2 ? "checkmark.circle" : "xmark.circle"
                    tint: root.controller.testState === 2 ? Theme.accentGreen : Theme.red
                }
                AppText {
                    objectName: "testResult"
                    width: parent.width - 30 * root.k
                    text: root.controller.testResult
                    size: 14
                    wrapMode: Text.WordWrap
                    color: root.controller.testState === 2 ? Theme.accentGreen
                         : root.controller.testState === 3 ? Theme.red : Theme.textSecondary
                }
            }

            SheetButton {
                objectName: "useAppServiceButton"
                width: parent.width
                title: qsTr("Use the app's service")
                symbol: "arrow.uturn.backward"
                outlined: true
                onTapped: root.controller.useAppService()
            }
        }
    }
}
