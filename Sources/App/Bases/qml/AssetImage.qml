import QtQuick

// One of the app's own images, by asset name ("icon_setting" -> qrc:/images/icon_setting.svg),
// drawn at the size it is shown in the screen's own pixels: no larger copy is
// decoded or kept. AssetImageProvider draws it (see there why not Qt's reader).
Image {
    property string name
    source: name.length > 0
            ? "image://assets/" + name + (fillMode === Image.PreserveAspectCrop ? "?crop" : "") : ""
    sourceSize.width: Math.max(1, Math.ceil(width * Screen.devicePixelRatio))
    sourceSize.height: Math.max(1, Math.ceil(height * Screen.devicePixelRatio))
    fillMode: Image.PreserveAspectFit
    smooth: true
}
