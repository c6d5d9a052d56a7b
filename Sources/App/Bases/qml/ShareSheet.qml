import QtQuick
import QtQuick.Controls
import Quillora

// The desktop's stand-in for a share sheet: the link, "Copy link" (to the
// clipboard) and "E-mail" (a new message with the link in its body).
BottomSheet {
    id: sheet
    objectName: "shareSheet"
    required property QtObject platform
    property string text
    property bool copied: false
    sheetTopInset: parent ? parent.height - 260 * Theme.k : 0

    function present(text) {
        sheet.text = text
        sheet.copied = false
        open()
    }

    ModalHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * Theme.k
        title: qsTr("Share")
        symbol: "square.and.arrow.up"
    }
    AppText {
        id: link
        anchors.top: header.bottom
        anchors.topMargin: 16 * Theme.k
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20 * Theme.k
        text: sheet.text
        textFormat: Text.PlainText
        color: Theme.textSecondary
        size: 14
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignHCenter
    }
    Row {
        anchors.top: link.bottom
        anchors.topMargin: 24 * Theme.k
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16 * Theme.k
        SheetButton {
            objectName: "copyLinkButton"
            title: sheet.copied ? qsTr("Copied") : qsTr("Copy link")
            symbol: "doc.text"
            focus: true
            onTapped: {
                sheet.platform.setClipboardText(sheet.text)
                sheet.copied = true
            }
        }
        SheetButton {
            objectName: "mailLinkButton"
            title: qsTr("E-mail")
            symbol: "envelope"
            onTapped: {
                sheet.platform.openMailWithBody(sheet.text)
                sheet.finish()
            }
        }
    }
}
