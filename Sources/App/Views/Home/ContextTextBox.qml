import QtQuick
import QtQuick.Controls
import Quillora

// The context box: white text on the panel colour, a placeholder, no length
// limit while typing. Return ends editing instead of breaking the line; pasted
// line breaks are kept.
Rectangle {
    id: box
    property alias text: textView.text
    property alias textView: textView
    signal edited(string text)
    color: Theme.panel
    radius: 15 * Theme.k

    function endEditing() { textView.focus = false }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: textView.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        TextArea.flickable: TextArea {
            id: textView
            objectName: "textView"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 16
            wrapMode: TextEdit.Wrap
            topPadding: 5
            bottomPadding: 5
            leftPadding: 15
            rightPadding: 15
            placeholderText: "e.g. first date anniversary in London"
            placeholderTextColor: Theme.textSecondary
            selectionColor: Theme.primary
            background: null
            Keys.onReturnPressed: (event) => { event.accepted = true; box.endEditing() }
            Keys.onEnterPressed: (event) => { event.accepted = true; box.endEditing() }
            onTextChanged: box.edited(text)
        }
    }
}
