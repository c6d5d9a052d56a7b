import QtQuick
import QtQuick.Controls
import Quillora

// The home screen. Drawing order, bottom to top: header, the scrolling form,
// the generate button, the results backdrop and view, the review card's layer,
// the busy service's notice, the spinner.
BaseScreen {
    id: root
    // Escape closes the results (their reply stops if still being written),
    // or stops the generation that runs; a caption being edited takes it first.
    Keys.onEscapePressed: event => {
        event.accepted = root.controller.resultsVisible || root.controller.generating
        if (event.accepted)
            root.controller.escapePressed()
    }
    readonly property real k: Theme.k
    readonly property real headingGap: (controller.isTallScreen ? 25 : 10) * k
    // The floating button and the margin under it.
    readonly property real buttonRoom: (60 + 17) * k

    // Everything the results backdrop blurs.
    Item {
        id: formLayer
        anchors.fill: parent

        HeaderView {
            id: hearderView
            objectName: "hearderView"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 60 * root.k
            onSettingTapped: root.controller.settingTapped()
            onHistoryTapped: root.controller.historyTapped()
        }

        // The form ends where the floating button's own space begins, so the
        // button never covers a row; a short window scrolls the form. Under
        // the last row stays what is left of the 120 points the design keeps
        // for the button.
        ScrollPage {
            id: scrollView
            objectName: "scrollView"
            anchors.top: hearderView.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: generateButton.top
            contentHeight: contentView.height

            Item {
                id: contentView
                objectName: "formContentView"
                width: scrollView.width
                height: countryOptinal.y + countryOptinal.height + 120 * root.k - root.buttonRoom

                AddPhotoView {
                    id: addPhotoView
                    objectName: "addPhotoView"
                    model: root.controller.addPhotoView
                    x: 0
                    y: 20 * root.k
                    width: parent.width
                    height: 116 * root.k
                }

                TwoPartLabel {
                    id: titleAddDetailLabel
                    objectName: "titleAddDetailLabel"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: addPhotoView.y + addPhotoView.height + root.headingGap
                    height: 21 * root.k
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.NoWrap
                    firstText: qsTr("Add detail")
                    secondText: qsTr(" (Optional)")
                    firstSize: 18
                    secondSize: 15
                    firstWeight: Theme.medium
                    secondWeight: Theme.medium
                    secondColor: Theme.textSecondary
                }

                ContextTextBox {
                    id: bgTextView
                    objectName: "bgTextView"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: titleAddDetailLabel.y + titleAddDetailLabel.height + 10 * root.k
                    height: 80 * root.k
                    onEdited: (text) => root.controller.contextText = text
                }

                AppText {
                    id: titleWritingOptions
                    objectName: "titleWritingOptions"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: bgTextView.y + bgTextView.height + root.headingGap
                    height: 21 * root.k
                    text: qsTr("Writing Options")
                    size: 18
                    weight: Theme.medium
                }

                CustomizeOptionalView {
                    id: emojiCustomizeOptional
                    objectName: "emojiRow"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: titleWritingOptions.y + titleWritingOptions.height + 10 * root.k
                    height: 44 * root.k
                    symbol: "face.smiling"
                    title: qsTr("Emojis")
                    isSwitch: true
                    switchOn: root.controller.emojiOn
                    onSwitchToggled: (on) => root.controller.emojiSwitchChanged(on)
                }
                CustomizeOptionalView {
                    id: hashtagsCustomizeOptional
                    objectName: "hashtagsRow"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: emojiCustomizeOptional.y + emojiCustomizeOptional.height + 10 * root.k
                    height: 44 * root.k
                    symbol: "number"
                    title: qsTr("Hashtags")
                    isSwitch: true
                    switchOn: root.controller.hashtagsOn
                    onSwitchToggled: (on) => root.controller.hashtagSwitchChanged(on)
                }
                CustomizeOptionalView {
                    id: lengthCustomizeOptional
                    objectName: "lengthRow"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: hashtagsCustomizeOptional.y + hashtagsCustomizeOptional.height + 5 * root.k
                    height: 44 * root.k
                    symbol: "doc.text"
                    title: qsTr("Length")
                    value: root.controller.lengthValue
                    onTapped: root.controller.lengthRowTapped()

                    Menu {
                        id: lengthMenu
                        objectName: "lengthMenu"
                        // Under the value, at the row's trailing end (a popup
                        // is no item: the row says which end that is).
                        x: lengthCustomizeOptional.LayoutMirroring.enabled ? 0 : parent.width - width
                        y: parent.height + 4
                        topPadding: 6
                        bottomPadding: 6
                        background: Rectangle {
                            objectName: "lengthMenuBackground"
                            implicitWidth: 200
                            radius: 14
                            color: Qt.rgba(44 / 255, 46 / 255, 104 / 255, 0.98)
                            border.color: Qt.rgba(1, 1, 1, 0.08)
                        }
                        Repeater {
                            model: root.controller.lengthMenuItems
                            MenuItem {
                                required property int index
                                required property string modelData
                                text: modelData
                                onTriggered: root.controller.chooseLength(index)
                                Accessible.onPressAction: {
                                    lengthMenu.dismiss()
                                    root.controller.chooseLength(index)
                                }
                                contentItem: AppText {
                                    text: modelData
                                    size: 16
                                    // Padding is not mirrored with the layout.
                                    leftPadding: LayoutMirroring.enabled ? 0 : 8
                                    rightPadding: LayoutMirroring.enabled ? 8 : 0
                                }
                                background: Rectangle {
                                    color: parent.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                                }
                            }
                        }
                    }
                }
                CustomizeOptionalView {
                    id: toneCustomizeOptional
                    objectName: "toneRow"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: lengthCustomizeOptional.y + lengthCustomizeOptional.height + 5 * root.k
                    height: 44 * root.k
                    symbol: "moon.stars"
                    title: qsTr("Mood")
                    value: root.controller.toneValue
                    onTapped: root.controller.toneRowTapped()
                }
                CustomizeOptionalView {
                    id: targetAudienceCustomizeOptional
                    objectName: "audienceRow"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: toneCustomizeOptional.y + toneCustomizeOptional.height + 5 * root.k
                    height: 44 * root.k
                    symbol: "person"
                    title: qsTr("Audience")
                    value: root.controller.audienceValue
                    onTapped: root.controller.audienceRowTapped()
                }
                CustomizeOptionalView {
                    id: countryOptinal
                    objectName: "languageRow"
                    x: 20 * root.k
                    width: parent.width - 40 * root.k
                    y: targetAudienceCustomizeOptional.y + targetAudienceCustomizeOptional.height + 5 * root.k
                    height: 44 * root.k
                    symbol: "translate"
                    title: qsTr("Language")
                    value: root.controller.languageValue
                    onTapped: root.controller.languageRowTapped()
                }
            }
        }

        GenerateButton {
            id: generateButton
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 17 * root.k
            // The design's width, wider where a language's title needs it
            // (never past the column's margins: the title then shrinks).
            width: Math.min(parent.width - 40 * root.k, Math.max(240 * root.k, naturalWidth + 32 * root.k))
            height: 60 * root.k
            enabled: root.controller.generateTouchesEnabled
            loading: root.controller.generating
            onTapped: root.controller.generateTapped()
        }
    }

    BlurBackdrop {
        id: bgGenerateView
        objectName: "bgGenerateView"
        anchors.fill: parent
        visible: root.controller.resultsVisible
        sourceItem: formLayer
    }
    WindowDim {
        screen: root
        visible: bgGenerateView.visible && root.visible
        color: bgGenerateView.tint
    }

    // The results 70 points above the bottom; a window too short for them
    // (and a little room above) scrolls them instead.
    ScrollPage {
        id: resultsPage
        objectName: "resultsPage"
        anchors.fill: parent
        visible: root.controller.resultsVisible
        contentHeight: Math.max(height, genarateResultView.height + 90 * root.k)

        GenerateResultView {
            id: genarateResultView
            objectName: "genarateResultView"
            model: root.controller.genarateResultView
            width: resultsPage.width
            y: resultsPage.contentHeight - 70 * root.k - height
            height: preferredHeight
            onCloseTapped: root.controller.closeResultsTapped()
            onCopyTapped: (page) => root.controller.copyCaption(page)
            onCopyAltTapped: (photo) => root.controller.copyAltText(photo)
            // While its captions are being written, Regenerate takes touches (it stops them first).
            busy: root.controller.loading
                  || (root.controller.generating && !root.controller.genarateResultView.writing)
            onRegenerateTapped: root.controller.regenerateTapped()

            Toast { id: copiedToast; anchors.centerIn: parent }
        }
    }

    Rectangle {
        id: ratingOpacityButton
        objectName: "ratingOpacityButton"
        anchors.fill: parent
        color: Qt.rgba(20 / 255, 20 / 255, 21 / 255, 0.85)
        visible: root.controller.ratingVisible

        MouseArea { anchors.fill: parent; onClicked: root.controller.ratingBackdropTapped() }

        RatingView {
            id: ratingPopup
            anchors.centerIn: parent
            onConfirmTapped: root.controller.ratingConfirmTapped()
            onNoThanksTapped: root.controller.ratingNoThanksTapped()
        }

        ParallelAnimation {
            id: ratingEntrance
            // A spring: quick overshoot, settling back (damping 0.3, initial velocity 5);
            // the card fades in over the same half second.
            NumberAnimation { target: ratingPopup; property: "scale"; from: 0.8; to: 1; duration: 500; easing.type: Easing.OutElastic; easing.amplitude: 1.0; easing.period: 0.45 }
            NumberAnimation { target: ratingPopup; property: "opacity"; from: 0; to: 1; duration: 500; easing.type: Easing.OutCubic }
        }
    }

    // A busy service is waited for: how long, and a way out. Above the
    // generate button's spinner, or below the results while they regenerate.
    Rectangle {
        id: busyNotice
        objectName: "busyNotice"
        visible: root.controller.busyMessage.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: (root.controller.resultsVisible ? 9 : 87) * root.k
        width: parent.width - 40 * root.k
        height: 52 * root.k
        radius: 16 * root.k
        color: Theme.panel
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)

        AppText {
            id: busyText
            objectName: "busyText"
            anchors.left: parent.left
            anchors.leftMargin: 16 * root.k
            anchors.right: cancelBusyButton.left
            anchors.rightMargin: 10 * root.k
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.busyMessage
            size: 14
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
        }

        SheetButton {
            id: cancelBusyButton
            objectName: "cancelBusyButton"
            anchors.right: parent.right
            anchors.rightMargin: 10 * root.k
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Cancel")
            outlined: true
            onTapped: root.controller.cancelGenerationTapped()
        }
    }

    LoadingSpinner {
        id: loadingView
        objectName: "loadingView"
        anchors.centerIn: parent
        width: 50 * root.k
        height: 50 * root.k
        running: root.controller.loading
    }

    // Photos dropped anywhere on the window, beside the column too, are added
    // as if picked; while another screen covers this one, nothing is taken.
    DropArea {
        id: photoDrop
        objectName: "photoDropArea"
        parent: root.Window.contentItem ?? root
        anchors.fill: parent
        z: 2 // over the column
        enabled: root.visible
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (!drop.hasUrls)
                return
            root.controller.photosDropped(drop.urls)
            drop.accept(Qt.CopyAction)
        }

        Rectangle {
            anchors.fill: parent
            visible: photoDrop.containsDrag
            color: Qt.rgba(136 / 255, 67 / 255, 254 / 255, 0.25)
            border.width: 3
            border.color: Theme.primary
            AppText {
                anchors.centerIn: parent
                text: qsTr("Drop photos to add them")
                size: 18
                weight: Theme.medium
            }
        }
    }

    // Ctrl+V with pictures on the clipboard; a focused text box takes its own paste first.
    Shortcut {
        sequences: [StandardKey.Paste]
        onActivated: root.controller.pasteRequested()
    }

    Announcer { id: announcer }

    Connections {
        target: root.controller
        function onAnnouncementRequested(message) { announcer.announce(message) }
        // The keyboard follows what is in front: the results while they are
        // up, "Generate Caption" again once they close.
        function onResultsVisibleChanged() {
            if (root.controller.resultsVisible)
                Qt.callLater(genarateResultView.takeFocus)
            else if (root.visible)
                generateButton.takeFocus()
        }
        function onEndEditingRequested() { bgTextView.endEditing() }
        function onLengthMenuRequested() { lengthMenu.open() }
        // The card comes over the results as they open: it takes the keyboard
        // after them, and gives it back to them when it goes.
        function onRatingShown() { ratingEntrance.restart(); Qt.callLater(ratingPopup.takeFocus) }
        function onRatingVisibleChanged() {
            if (!root.controller.ratingVisible && root.controller.resultsVisible)
                genarateResultView.takeFocus()
        }
        function onToastRequested(message) {
            copiedToast.show(message)
            announcer.announce(message)
        }
    }
}
