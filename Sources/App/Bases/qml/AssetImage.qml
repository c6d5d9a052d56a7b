import QtQuick

// One of the app's own images, by asset name ("icon_setting" -> qrc:/images/icon_setting.svg).
Image {
    property string name
    source: name.length > 0 ? "qrc:/images/" + name + ".svg" : ""
    sourceSize.width: Math.max(1, Math.ceil(width * 2))
    sourceSize.height: Math.max(1, Math.ceil(height * 2))
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
}
