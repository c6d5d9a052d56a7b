import QtQuick
import Quillora

// The app's one window: the navigation stack in a centred column no wider than
// a phone (PhoneColumn), the background across the whole window, and above it
// what the system draws.
Window {
    id: window
    required property QtObject navigation
    required property QtObject platform
    width: 393
    height: 852
    minimumWidth: 360
    minimumHeight: 560
    title: "Quillora"
    color: Theme.screenBackground
    // In a right-to-left language the screens mirror as a phone's do: what
    // leads a row stands at its right. Everything in the window inherits it,
    // the sheets and alerts on the overlay too.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    Binding { target: Theme; property: "k"; value: column.width / 393 }

    // Beside the column, the screens' own gradient goes on to the window's edges.
    GradientBackground { }

    Item {
        id: column
        objectName: "phoneColumn"
        anchors.horizontalCenter: parent.horizontalCenter
        width: ViewHelpers.columnWidth(window.width)
        height: parent.height
        // A screen sliding in or out stays inside the column.
        clip: true
        // Over what a screen lays beside it (WindowDim).
        z: 1

        NavigationHost {
            anchors.fill: parent
            navigation: window.navigation
        }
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
