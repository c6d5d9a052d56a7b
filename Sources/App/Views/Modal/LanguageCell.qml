import QtQuick
import Quillora

// One country: its flag and "name - language". No selection highlight; the
// keyboard highlight is drawn by the list.
Item {
    id: cell
    property string flag
    property string text
    signal tapped()


    Text {
        id: flagLabel
        objectName: "flagLabel"
        anchors.left: parent.left
        y: 6 * Theme.k
        width: 18 * Theme.k
        height: 18 * Theme.k
        text: cell.flag
        textFormat: Text.PlainText
        font.family: "Noto Color Emoji"
        font.pixelSize: 18
        fontSizeMode: Text.Fit
        minimumPixelSize: 6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    AppText {
        id: nameLabel
        objectName: "nameLabel"
        anchors.left: flagLabel.right
        anchors.leftMargin: 5 * Theme.k
        anchors.right: parent.right
        y: 6 * Theme.k
        height: 18 * Theme.k
        text: cell.text
        textFormat: Text.PlainText
        size: 18
        weight: Theme.medium
        elide: Text.ElideRight
    }
    // The list moves its highlight with the arrow keys: no Tab stop per row.
    TapArea {
        role: Accessible.ListItem
        name: cell.text
        activeFocusOnTab: false
        onActivated: cell.tapped()
    }
}
