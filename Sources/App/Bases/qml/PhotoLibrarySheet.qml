import QtQuick
import QtQuick.Controls
import Quillora

// The desktop's photo library as a bottom sheet: the pictures folder as a grid
// of square thumbnails, newest first. A tap picks that photo; "Browse…" opens
// the file dialog; closing the sheet any other way picks nothing.
BottomSheet {
    id: sheet
    objectName: "photoLibrarySheet"
    required property QtObject platform
    readonly property QtObject library: (platform && platform.photoLibrary) ? platform.photoLibrary : null
    signal picked(url fileUrl)
    signal browseRequested()

    sheetTopInset: 80
    // Thumbnails only while the sheet is up: closing it stops those still
    // being made (its exit shows the ones there), and once it is gone their
    // pictures go too.
    property bool showsPictures: false
    onAboutToHide: if (library) library.cancelThumbnails()
    onClosed: showsPictures = false
    onAboutToShow: {
        showsPictures = true
        if (library)
            library.reload()
        grid.positionViewAtBeginning()
        grid.currentIndex = 0
        grid.keyboardUsed = false
        grid.forceActiveFocus()
    }

    function pick(index) {
        if (index < 0 || index >= grid.count)
            return
        const item = grid.itemAtIndex(index)
        if (!item)
            return
        sheet.finish()
        sheet.picked(item.fileUrl)
    }

    function browse() {
        sheet.finish()
        sheet.browseRequested()
    }

    ModalHeader {
        id: header
        objectName: "photoLibraryHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70 * Theme.k
        title: qsTr("Photos")
        symbol: "photo.on.rectangle"
    }

    Item {
        id: bar
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56 * Theme.k

        AppText {
            anchors.left: parent.left
            anchors.leftMargin: 20 * Theme.k
            anchors.right: browseButton.left
            anchors.rightMargin: 10 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.library ? sheet.library.folder : ""
            color: Theme.textSecondary
            size: 13
            elide: Text.ElideMiddle
        }

        SheetButton {
            id: browseButton
            objectName: "browseButton"
            anchors.right: parent.right
            anchors.rightMargin: 16 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Browse\u2026")
            symbol: "folder"
            onTapped: sheet.browse()
        }
    }

    GridView {
        id: grid
        objectName: "photoLibraryGrid"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 2 * Theme.k
        anchors.rightMargin: 2 * Theme.k
        readonly property int columns: Math.max(3, Math.floor(width / (130 * Theme.k)))
        cellWidth: Math.floor(width / columns)
        cellHeight: cellWidth
        clip: true
        model: sheet.library
        keyNavigationEnabled: true
        // The focus ring shows once the keyboard is used, not for a mouse user.
        property bool keyboardUsed: false
        Keys.onPressed: (event) => { keyboardUsed = true; event.accepted = false }
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: cellHeight * 2
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Photos")
        Accessible.ignored: !visible
        Keys.onReturnPressed: sheet.pick(currentIndex)
        Keys.onEnterPressed: sheet.pick(currentIndex)
        Keys.onSpacePressed: sheet.pick(currentIndex)

        ScrollBar.vertical: ScrollBar {
            Accessible.name: qsTr("Scroll photos")
            Accessible.ignored: !visible
        }

        delegate: Item {
            id: cell
            required property int index
            required property url fileUrl
            required property string fileName
            required property string thumbnail
            objectName: "libraryPhoto_" + fileName
            width: grid.cellWidth
            height: grid.cellHeight
            Accessible.role: Accessible.Button
            Accessible.name: fileName
            Accessible.ignored: !visible
            Accessible.onPressAction: sheet.pick(index)

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                color: Theme.panel
                clip: true

                Image {
                    id: picture
                    objectName: "libraryPicture"
                    anchors.fill: parent
                    source: sheet.showsPictures ? cell.thumbnail : ""
                    sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                    sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    cache: false // a library of thousands is never held in memory
                    opacity: status === Image.Ready ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 120 } }
                }

                SymbolIcon {
                    anchors.centerIn: parent
                    visible: picture.status === Image.Error
                    symbol: "exclamationmark.triangle"
                    tint: Theme.textSecondary
                    iconSize: 22
                }
            }

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                color: "transparent"
                border.width: 3
                border.color: Theme.primary
                visible: grid.activeFocus && grid.keyboardUsed && grid.currentIndex === cell.index
            }

            MouseArea {
                anchors.fill: parent
                onClicked: sheet.pick(cell.index)
            }
        }
    }

    Column {
        id: emptyView
        objectName: "photoLibraryEmpty"
        anchors.centerIn: grid
        width: grid.width - 60 * Theme.k
        spacing: 14 * Theme.k
        visible: !!sheet.library && !sheet.library.loading && sheet.library.count === 0

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "photo"
            tint: Theme.textSecondary
            iconSize: 44
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("No photos in your Pictures folder yet.")
            size: 16
            weight: Theme.medium
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Choose photos from another folder with Browse\u2026")
            color: Theme.textSecondary
            size: 14
        }
        SheetButton {
            objectName: "emptyBrowseButton"
            anchors.horizontalCenter: parent.horizontalCenter
            title: qsTr("Browse\u2026")
            symbol: "folder"
            onTapped: sheet.browse()
        }
    }

    LoadingSpinner {
        anchors.centerIn: grid
        width: 40 * Theme.k
        height: 40 * Theme.k
        running: !!sheet.library && sheet.library.loading && sheet.library.count === 0
        visible: running
    }
}
