import QtQuick
import Quillora

// The captions, one per page, with close, back and next buttons above them.
Item {
    id: root
    required property QtObject model // GenerateResultView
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
    signal regenerateTapped()

    component RoundButton: Rectangle {
        id: button
        property string image
        property bool acceptsTouches: true
        property string accessibleName
        property alias symbol: symbol
        signal tapped()
        width: 30 * Theme.k
        height: 30 * Theme.k
        radius: 15 * Theme.k
        color: Theme.panel
        Accessible.role: Accessible.Button
        Accessible.name: button.accessibleName
        Accessible.onPressAction: if (button.acceptsTouches) button.tapped()
        AssetImage { id: symbol; anchors.centerIn: parent; width: parent.width * 0.6; height: parent.height * 0.6; name: button.image }
        MouseArea { anchors.fill: parent; enabled: button.acceptsTouches; onClicked: button.tapped() }
    }

    RoundButton {
        id: closeButton
        objectName: "closeButton"
        image: "icon_close"
        x: 20 * Theme.k
        y: 5 * Theme.k
        accessibleName: "Close"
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
        accessibleName: "Regenerate"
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
        anchors.right: parent.right
        anchors.rightMargin: 20 * Theme.k
        y: 5 * Theme.k
        acceptsTouches: root.model.nextEnabled
        accessibleName: "Next caption"
        onTapped: root.model.nextTapped()
    }
    RoundButton {
        id: backButton
        objectName: "backButton"
        image: "icon_back_result"
        anchors.right: nextButton.left
        anchors.rightMargin: 12 * Theme.k
        y: 5 * Theme.k
        acceptsTouches: root.model.backEnabled
        accessibleName: "Previous caption"
        onTapped: root.model.backTapped()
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
            orientation: ListView.Horizontal
            interactive: root.editingPages === 0
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.NoHighlightRange
            boundsBehavior: Flickable.StopAtBounds
            flickDeceleration: 4000
            maximumFlickVelocity: 6000
            model: root.model.captions
            delegate: ResultCollectionCell {
                required property int index
                required property string modelData
                width: resultCollectionView.width
                height: resultCollectionView.height
                // The edit when there is one; the page stays while the user types.
                textResult: root.model.shownCaptions[index] ?? modelData
                edited: root.model.editedPages[index] === true
                badges: {
                    root.model.badgesRevision // counted again when the networks change
                    return root.model.lengthBadges(textResult)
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

            // Every scroll event reports the pages in sight and the offset.
            onContentXChanged: {
                const w = width
                if (w <= 0 || count === 0)
                    return
                const x = contentX - originX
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

    Connections {
        target: root.model
        function onScrollToPage(page, animated) {
            const view = resultCollectionView
            const target = view.originX + page * view.width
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
