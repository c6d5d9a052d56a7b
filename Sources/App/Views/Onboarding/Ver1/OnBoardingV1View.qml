import QtQuick
import Quillora

// Two pages side by side; the user moves on with "Continue" only.
BaseScreen {
    id: root

    ListView {
        id: obCollectionView
        objectName: "obCollectionView"
        anchors.fill: parent
        orientation: ListView.Horizontal
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 350
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: width
        currentIndex: root.controller.currentPage - 1
        clip: true
        model: 2
        delegate: OnboardingV1Cell {
            width: obCollectionView.width
            height: obCollectionView.height
            page: index + 1
            inSight: index === obCollectionView.currentIndex
            textBottom: continueButton.y - 10 * Theme.k
        }
    }

    PrimaryButton {
        id: continueButton
        objectName: "continueButton"
        title: qsTr("Continue")
        fontSize: 20
        cornerRadius: 20
        fontWeight: Theme.bold
        shadowEnabled: true
        shadowColor: Theme.primary
        shadowRadius: 10
        shadowOffsetY: 5
        width: 220 * Theme.k
        height: 60 * Theme.k
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: (root.controller.isTallScreen ? 58 : 20) * Theme.k
        onTapped: root.controller.continueTapped()
    }
}
