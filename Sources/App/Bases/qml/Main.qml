import QtQuick
import Quillora

// The app's one window: the navigation stack, and above it what the system draws.
Window {
    id: window
    required property QtObject navigation
    required property QtObject platform
    width: 393
    height: 852
    minimumWidth: 300
    minimumHeight: 500
    title: "Quillora"
    color: Theme.screenBackground

    Binding { target: Theme; property: "k"; value: window.width / 393 }

    NavigationHost {
        anchors.fill: parent
        navigation: window.navigation
    }

    // The bottom sheet is made the first time a screen is presented in one.
    Loader { id: sheetLoader }
    Connections {
        target: window.navigation
        function onPresentSheet(item, sheetTopInset, animated) {
            if (!sheetLoader.item)
                sheetLoader.setSource(Qt.resolvedUrl("SheetHost.qml"), { navigation: window.navigation })
            sheetLoader.item.present(item, sheetTopInset)
        }
    }

    PlatformHost {
        anchors.fill: parent
        platform: window.platform
    }
}
