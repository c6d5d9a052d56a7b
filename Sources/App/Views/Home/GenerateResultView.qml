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
    signal closeTapped()
    signal copyTapped(int page)

    component RoundButton: Rectangle {
        id: button
        property string image
        property bool acceptsTouches: true
        signal tapped()
        width: 30 * Theme.k
        height: 30 * Theme.k
        radius: 15 * Theme.k
        color: Theme.panel
        AssetImage { anchors.centerIn: parent; width: parent.width * 0.6; height: parent.height * 0.6; name: button.image }
        MouseArea { anchors.fill: parent; enabled: button.acceptsTouches; onClicked: button.tapped() }
    }

    RoundButton {
        id: closeButton
        objectName: "closeButton"
        image: "icon_close"
        x: 20 * Theme.k
        y: 5 * Theme.k
        onTapped: root.closeTapped()
    }
    RoundButton {
        id: nextButton
        objectName: "nextButton"
        image: "icon_next_result"
        anchors.right: parent.right
        anchors.rightMargin: 20 * Theme.k
        y: 5 * Theme.k
        acceptsTouches: root.model.nextEnabled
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
                textResult: modelData
                badges: root.model.lengthBadges(modelData)
                onCopyTapped: root.copyTapped(index)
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
