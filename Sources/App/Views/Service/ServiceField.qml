import QtQuick
import QtQuick.Controls
import Quillora

// A labelled one-line field of the service screen: the label above, the field
// on the panel colour, a note below it (an error in red, a warning in amber).
Column {
    id: field
    property alias label: title.text
    property alias text: input.text
    property alias input: input
    property alias placeholder: input.placeholderText
    property string note
    property int noteKind: 0 // 0 plain, 1 warning, 2 error
    property Item trailing: null
    signal edited(string text)
    signal committed()
    spacing: 6 * Theme.k

    AppText {
        id: title
        width: parent.width
        size: 14
        weight: Theme.bold
        color: Theme.textSecondary
    }

    Rectangle {
        width: parent.width
        height: 48 * Theme.k
        radius: 14 * Theme.k
        color: Theme.panel
        border.width: input.activeFocus ? 1 : 0
        border.color: field.noteKind === 2 ? Theme.red : Theme.primary

        TextField {
            id: input
            objectName: field.objectName + "Input"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: field.trailing ? 48 * Theme.k : 0
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 15
            // The wider inset at the leading edge: padding does not mirror by itself.
            leftPadding: LayoutMirroring.enabled ? 10 : 14
            rightPadding: LayoutMirroring.enabled ? 14 : 10
            placeholderTextColor: Theme.textSecondary
            selectionColor: Theme.primary
            selectByMouse: true
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            background: null
            Accessible.name: field.label
            // Qt Quick gives a password field no name on the accessibility
            // bus, only its description: the label goes there too. Set after
            // the field's own, which is its placeholder.
            function describe() { Accessible.description = echoMode === TextInput.Password ? field.label : placeholderText }
            Component.onCompleted: describe()
            onEchoModeChanged: describe()
            onPlaceholderTextChanged: describe()
            Accessible.ignored: !visible
            onTextEdited: field.edited(text)
            onEditingFinished: field.committed()
        }
    }

    AppText {
        objectName: field.objectName + "Note"
        width: parent.width
        visible: text.length > 0
        text: field.note
        size: 13
        wrapMode: Text.WordWrap
        color: field.noteKind === 2 ? Theme.red : field.noteKind === 1 ? Theme.orange : Theme.textSecondary
    }
}
