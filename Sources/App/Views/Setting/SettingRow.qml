import QtQuick
import QtQuick.Shapes
import Quillora

// One settings row on the panel colour: rounded only where its position in the
// section asks (15 fixed), a hairline above all but a section's first row, an
// image and its text. "OUR APPS" rows show a 40 × 40 app image, the others a
// 20 × 20 one.
Item {
    id: cell
    property var row: ({})
    property bool highlighted: false
    signal tapped()
    readonly property bool isApp: row.kind === "app"
    readonly property real radius: 15

    // The panel: a rectangle with its rounded corners chosen per row.
    Shape {
        id: background
        objectName: "rowBackground"
        anchors.fill: parent
        readonly property real tl: cell.row.roundTop ? cell.radius : 0
        readonly property real bl: cell.row.roundBottom ? cell.radius : 0
        ShapePath {
            fillColor: cell.highlighted ? Qt.lighter(Theme.panel, 1.3) : Theme.panel
            strokeColor: "transparent"
            startX: background.tl; startY: 0
            PathLine { x: background.width - background.tl; y: 0 }
            PathArc { x: background.width; y: background.tl; radiusX: background.tl; radiusY: background.tl }
            PathLine { x: background.width; y: background.height - background.bl }
            PathArc { x: background.width - background.bl; y: background.height; radiusX: background.bl; radiusY: background.bl }
            PathLine { x: background.bl; y: background.height }
            PathArc { x: 0; y: background.height - background.bl; radiusX: background.bl; radiusY: background.bl }
            PathLine { x: 0; y: background.tl }
            PathArc { x: background.tl; y: 0; radiusX: background.tl; radiusY: background.tl }
        }
    }

    Rectangle {
        objectName: "hairline"
        visible: !!cell.row.hairline
        x: 16
        y: 0
        width: parent.width - 32
        height: 1
        color: Theme.hairline
    }

    AssetImage {
        id: iconImage
        objectName: "iconImage"
        anchors.left: parent.left
        anchors.leftMargin: 16
        width: (cell.isApp ? 40 : 20) * Theme.k
        height: width
        anchors.verticalCenter: parent.verticalCenter
        name: cell.row.icon || ""
        fillMode: cell.isApp ? Image.PreserveAspectFit : Image.PreserveAspectCrop
    }

    AppText {
        objectName: "textLabel"
        anchors.left: iconImage.right
        anchors.leftMargin: 12 * Theme.k
        anchors.right: parent.right
        anchors.rightMargin: 16 * Theme.k
        anchors.verticalCenter: parent.verticalCenter
        height: 18 * Theme.k
        text: cell.row.text || ""
        textFormat: Text.PlainText
        size: 15
        weight: Theme.medium
        elide: Text.ElideRight
    }

    MouseArea {
        anchors.fill: parent
        onClicked: cell.tapped()
    }
}
