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

    // The placeholder wraps onto the box's second line in longer languages
    // (the style's own draws one elided line).
    Text {
        id: placeholder
        objectName: "contextPlaceholder"
        x: textView.leftPadding
        y: textView.topPadding
        width: box.width - textView.leftPadding - textView.rightPadding
        text: qsTr("e.g. first date anniversary in London")
        color: Theme.textSecondary
        font: textView.font
        wrapMode: Text.Wrap
        visible: textView.length === 0 && textView.preeditText.length === 0
    }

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
            selectionColor: Theme.primary
            background: null
            Accessible.name: qsTr("Add detail")
            Accessible.description: placeholderText
            Accessible.ignored: !visible
            // Tab moves on to the next control, as in a one-line field.
            Keys.onTabPressed: (event) => { event.accepted = true; nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
            Keys.onBacktabPressed: (event) => { event.accepted = true; nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
            Keys.onReturnPressed: (event) => { event.accepted = true; box.endEditing() }
            Keys.onEnterPressed: (event) => { event.accepted = true; box.endEditing() }
            onTextChanged: box.edited(text)
        }
    }
}
