import QtQuick
import Quillora

// The captions, one per page, with close, back and next buttons above them;
// under them, when descriptions were asked for, a strip of the photos: a tap
// shows that photo's description (alt text) as a page in place of the
// captions, the captions tile brings them back.
Item {
    id: root
    required property QtObject model // GenerateResultView
    // The height the view wants: the strip adds its row under the pages.
    readonly property real preferredHeight: (430 + (root.model.altTextAsked ? 68 : 0)) * Theme.k
    property alias altTextStrip: altTextStrip
    property alias altTextPage: altTextPage
    property alias resultCollectionView: resultCollectionView
    property alias closeButton: closeButton
    property alias nextButton: nextButton
    property alias backButton: backButton
    property alias regenerateButton: regenerateButton
    // Whether "Regenerate" is offered, and whether a generation is running
    // (the symbol turns and takes no touches).
    property bool regenerateAvailable: true
    property bool busy: false
    // Pages being edited: the pages do not swipe under a selecting mouse.
    property int editingPages: 0
    signal closeTapped()
    signal copyTapped(int page)
    signal copyAltTapped(int photo)
    signal regenerateTapped()

    // Shown, the results take the keyboard: the page in sight's COPY first.
    function takeFocus() {
        const page = resultCollectionView.itemAtIndex(root.model.currentPage)
        if (page)
            page.copyTextButton.forceActiveFocus(Qt.OtherFocusReason)
        else
            closeButton.takeFocus()
    }

    component RoundButton: Rectangle {
        id: button
        property string image
        property bool acceptsTouches: true
        property string accessibleName
        property alias symbol: symbol
        signal tapped()
        property alias tapArea: buttonArea
        property Item backtabTarget: null
        function takeFocus() { buttonArea.forceActiveFocus(Qt.OtherFocusReason) }
        width: 30 * Theme.k
        height: 30 * Theme.k
        radius: 15 * Theme.k
        color: Theme.panel
        // Set for the arrows: they point the way the pages go.
        property bool mirrorsImage: false
        AssetImage { id: symbol; objectName: "symbolImage"; anchors.centerIn: parent; width: parent.width * 0.6; height: parent.height * 0.6; name: button.image; mirror: button.mirrorsImage && button.LayoutMirroring.enabled }
        TapArea {
            id: buttonArea
            enabled: button.acceptsTouches
            KeyNavigation.backtab: button.backtabTarget
            ringRadius: button.radius
            name: button.accessibleName
            onActivated: button.tapped()
        }
    }

    RoundButton {
        id: closeButton
        objectName: "closeButton"
        image: "icon_close"
        anchors.left: parent.left
        anchors.leftMargin: 20 * Theme.k
        y: 5 * Theme.k
        accessibleName: qsTr("Close")
        // Back from the first control of the results to the last: the page's COPY.
        backtabTarget: {
            const page = resultCollectionView.itemAtIndex(root.model.currentPage)
            return page ? page.copyTextButton : null
        }
        onTapped: root.closeTapped()
    }
    RoundButton {
        id: regenerateButton
        objectName: "regenerateButton"
        image: "icon_regenerate"
        anchors.left: closeButton.right
        anchors.leftMargin: 12 * Theme.k
        y: 5 * Theme.k
        visible: root.regenerateAvailable
        acceptsTouches: !root.busy
        accessibleName: qsTr("Regenerate")
        onTapped: root.regenerateTapped()
        RotationAnimator {
            target: regenerateButton.symbol
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.busy && regenerateButton.visible
            onRunningChanged: if (!running) regenerateButton.symbol.rotation = 0
        }
    }
    RoundButton {
        id: nextButton
        objectName: "nextButton"
        image: "icon_next_result"
        mirrorsImage: true
        anchors.right: parent.right
        anchors.rightMargin: 20 * Theme.k
        y: 5 * Theme.k
        visible: root.model.altPage < 0
        acceptsTouches: root.model.nextEnabled
        accessibleName: qsTr("Next caption")
        onTapped: root.model.nextTapped()
    }
    RoundButton {
        id: backButton
        objectName: "backButton"
        image: "icon_back_result"
        mirrorsImage: true
        anchors.right: nextButton.left
        anchors.rightMargin: 12 * Theme.k
        y: 5 * Theme.k
        visible: root.model.altPage < 0
        acceptsTouches: root.model.backEnabled
        accessibleName: qsTr("Previous caption")
        onTapped: root.model.backTapped()
    }

    // While the captions are still being written: the page in sight of
    // those so far, "2 of 5…", between the buttons.
    AppText {
        id: pageCounter
        objectName: "pageCounter"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: closeButton.verticalCenter
        visible: text.length > 0
        text: root.model.pageCounter
        size: 15
        weight: Theme.medium
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
    }

    Item {
        id: contentView
        objectName: "contentView"
        anchors.left: parent.left
        anchors.right: parent.right
        y: closeButton.y + closeButton.height + 20 * Theme.k
        height: 380 * Theme.k
        clip: true

        ListView {
            id: resultCollectionView
            objectName: "resultCollectionView"
            anchors.fill: parent
            visible: root.model.altPage < 0
            orientation: ListView.Horizontal
            interactive: root.editingPages === 0
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.NoHighlightRange
            boundsBehavior: Flickable.StopAtBounds
            flickDeceleration: 4000
            maximumFlickVelocity: 6000
            // Rows, not a list value: pages that arrive while the reply is
            // written are added without the others being made again.
            model: root.model.pages
            delegate: ResultCollectionCell {
                required property int index
                required property string caption
                width: resultCollectionView.width
                height: resultCollectionView.height
                // Only the page in sight is read: the others are beside the view.
                inSight: index === root.model.currentPage
                pageLabel: qsTr("Caption %1 of %2").arg(index + 1).arg(resultCollectionView.count)
                tabAfterCopy: closeButton.tapArea
                // The edit when there is one; the page stays while the user types.
                textResult: root.model.shownCaptions[index] ?? caption
                edited: root.model.editedPages[index] === true
                badges: {
                    root.model.badgesRevision // counted again when the networks change
                    return root.model.lengthBadges(textResult)
                }
                fittingNetwork: root.model.fittingPage === index ? root.model.fittingNetwork : ""
                heading: (root.model.fittedForNames[index] ?? "").length > 0
                         ? qsTr("Rewritten for %1").arg(root.model.fittedForNames[index]) : ""
                onFitTapped: network => {
                    finishEditing()
                    root.model.fitTapped(index, network)
                }
                onCopyTapped: {
                    finishEditing()
                    root.copyTapped(index)
                }
                onTextEdited: text => root.model.setEditedText(index, text)
                onEditingFinished: {
                    root.model.finishEditing(index)
                    // Keys (Escape) reach the screen again.
                    root.forceActiveFocus()
                }
                onRevertTapped: root.model.revert(index)
                onEditingChanged: root.editingPages += editing ? 1 : -1
                Component.onDestruction: if (editing) root.editingPages -= 1
            }

            // In a right-to-left layout the pages run from the right: the
            // first at the right edge, the next to its left (and the arrows
            // point that way). Page i starts at i × width in `offset`, either way.
            readonly property bool rightToLeft: effectiveLayoutDirection === Qt.RightToLeft
            function offset() { return rightToLeft ? -contentX - width : contentX - originX }
            function pageX(page) { return rightToLeft ? -(page + 1) * width : originX + page * width }

            // Every scroll event reports the pages in sight and the offset.
            onContentXChanged: {
                const w = width
                if (w <= 0 || count === 0)
                    return
                const x = offset()
                const first = Math.max(0, Math.floor(x / w))
                const last = Math.min(count - 1, Math.ceil((x + w) / w) - 1)
                const visible = []
                for (let i = first; i <= last; ++i)
                    visible.push(i)
                root.model.scrolled(visible, x)
            }

            NumberAnimation {
                id: pageAnimation
                target: resultCollectionView
                property: "contentX"
                duration: 300
                easing.type: Easing.InOutQuad
            }
        }
    }

    // A photo's description, in the pages' place.
    ResultCollectionCell {
        id: altTextPage
        objectName: "altTextPage"
        readonly property int photo: root.model.altPage
        parent: contentView
        width: contentView.width
        height: contentView.height
        visible: photo >= 0
        photoSource: photo >= 0 ? root.model.photoSources[photo] ?? "" : ""
        heading: photo >= 0 ? qsTr("Alt text \u00B7 photo %1 of %2").arg(photo + 1).arg(root.model.photoSources.length) : ""
        placeholder: qsTr("No description came back for this photo. Tap to write one, or regenerate.")
        editorName: qsTr("Alt text")
        textSize: 17
        textResult: photo >= 0 ? root.model.shownAltTexts[photo] ?? "" : ""
        edited: photo >= 0 && root.model.editedAltTexts[photo] === true
        badges: {
            root.model.badgesRevision
            return root.model.altTextBadges(textResult)
        }
        onCopyTapped: {
            finishEditing()
            root.copyAltTapped(photo)
        }
        onTextEdited: text => root.model.setEditedAltText(photo, text)
        onEditingFinished: {
            root.model.finishAltEditing(photo)
            root.forceActiveFocus()
        }
        onRevertTapped: root.model.revertAltText(photo)
        onEditingChanged: root.editingPages += editing ? 1 : -1
        onPhotoChanged: finishEditing()
    }

    // The captions tile, then one tile per photo: green when its description
    // fits everywhere, red when it is too long somewhere, grey when missing.
    Rectangle {
        id: altTextStrip
        objectName: "altTextStrip"
        visible: root.model.altTextAsked
        x: 20 * Theme.k
        y: contentView.y + contentView.height + 12 * Theme.k
        width: root.width - 40 * Theme.k
        height: 56 * Theme.k
        radius: 18 * Theme.k
        color: Theme.panel

        Row {
            id: tiles
            anchors.left: parent.left
            anchors.leftMargin: 8 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8 * Theme.k

            Rectangle {
                objectName: "captionsTile"
                width: 40 * Theme.k
                height: 40 * Theme.k
                radius: 11 * Theme.k
                color: root.model.altPage < 0 ? Theme.primary : Qt.rgba(1, 1, 1, 0.08)
                AssetImage {
                    anchors.centerIn: parent
                    width: 22 * Theme.k
                    height: 22 * Theme.k
                    name: "icon_return_view"
                }
                // The tabs over the pages: the captions, then each photo's alt text.
                TapArea {
                    role: Accessible.PageTab
                    name: qsTr("Captions")
                    selected: root.model.altPage < 0
                    ringRadius: parent.radius
                    onActivated: root.model.showCaptions()
                }
            }

            Repeater {
                model: root.model.photoSources
                Item {
                    id: tile
                    required property int index
                    required property string modelData
                    readonly property string description: root.model.shownAltTexts[index] ?? ""
                    readonly property bool missing: description.trim().length === 0
                    readonly property bool fitsEverywhere: {
                        root.model.badgesRevision
                        const badges = root.model.altTextBadges(description)
                        for (let i = 0; i < badges.length; ++i)
                            if (!badges[i].fits)
                                return false
                        return true
                    }
                    objectName: "altTextTile_" + index
                    width: 40 * Theme.k
                    height: 40 * Theme.k
                    Image {
                        anchors.fill: parent
                        source: tile.modelData + "?corner=0.22"
                        sourceSize.width: Math.ceil(width * 2)
                        sourceSize.height: Math.ceil(height * 2)
                        fillMode: Image.PreserveAspectCrop
                        cache: false
                        opacity: tile.missing ? 0.55 : 1
                    }
                    Rectangle {
                        visible: root.model.altPage === tile.index
                        anchors.fill: parent
                        anchors.margins: -3 * Theme.k
                        radius: 12 * Theme.k
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.primary
                    }
                    Rectangle {
                        objectName: "altTextStatus"
                        width: 12 * Theme.k
                        height: width
                        radius: width / 2
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: -2 * Theme.k
                        border.width: 2
                        border.color: Theme.panel
                        color: tile.missing ? Theme.mutedGrey : tile.fitsEverywhere ? Theme.accentGreen : Theme.red
                    }
                    TapArea {
                        role: Accessible.PageTab
                        name: qsTr("Alt text, photo %1").arg(tile.index + 1)
                        description: tile.missing ? qsTr("missing") : tile.description
                        selected: root.model.altPage === tile.index
                        ringRadius: 11 * Theme.k
                        onActivated: root.model.showAltText(tile.index)
                    }
                }
            }
        }

        AppText {
            objectName: "altTextNote"
            anchors.left: tiles.right
            anchors.leftMargin: 12 * Theme.k
            anchors.right: parent.right
            anchors.rightMargin: 14 * Theme.k
            anchors.verticalCenter: parent.verticalCenter
            readonly property int missing: root.model.missingAltTexts
            readonly property int total: root.model.photoSources.length
            text: missing === 0 ? qsTr("Alt text: tap a photo")
                  : missing === total ? qsTr("Descriptions missing")
                  : qsTr("%1 of %2 descriptions missing").arg(missing).arg(total)
            color: missing === 0 ? Theme.textSecondary : Theme.orange
            size: 13
            weight: Theme.medium
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            // The trailing edge (the left one in a right-to-left layout).
            horizontalAlignment: Text.AlignRight
        }
    }

    Connections {
        target: root.model
        function onEditorRequested(page) {
            const cell = resultCollectionView.itemAtIndex(page)
            if (cell)
                cell.startEditing()
        }
        function onScrollToPage(page, animated) {
            const view = resultCollectionView
            const target = view.pageX(page)
            if (animated) {
                pageAnimation.stop()
                pageAnimation.to = target
                pageAnimation.start()
            } else {
                pageAnimation.stop()
                view.positionViewAtIndex(page, ListView.Beginning)
            }
        }
    }
}
