import QtQuick
import QtQuick.Controls
import Quillora

// A page compiled into the app, shown in a sheet: Markdown, read from the
// app's own resources, no network, no scripts.
BottomSheet {
    id: sheet
    objectName: "pageSheet"
    property string title
    property string markdown
    sheetTopInset: 35

    function present(title, markdown) {
        sheet.title = title
        sheet.markdown = markdown
        open()
    }

    ModalHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * Theme.k
        title: sheet.title
        symbol: "doc.text"
    }
    ScrollPage {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20 * Theme.k
        contentHeight: body.implicitHeight
        Text {
            id: body
            objectName: "pageText"
            width: parent.width
            text: sheet.markdown
            textFormat: Text.MarkdownText
            wrapMode: Text.WordWrap
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 15
            // Read as its words, without the Markdown's marks.
            Accessible.role: Accessible.StaticText
            Accessible.name: sheet.markdown.replace(/^#+\s*/gm, "").replace(/[*_`]/g, "")
            Accessible.ignored: !sheet.visible
            // Links in a bundled page go nowhere by themselves.
            onLinkActivated: (link) => {}
        }
    }
}
