import QtQuick
import Quillora

// One caption page: the caption, scrolling inside the page when long, and "COPY".
// Tapping the caption edits it in place; "Revert" brings back the original.
// A photo's description (alt text) is drawn as the same page, with the photo
// in place of the icon and a heading beside it.
BaseCollectionViewCell {
    id: cell
    property string textResult
    // Set for a description page: the photo's picture, and what the page is.
    property string photoSource: ""
    property string heading: ""
    // Shown, dimmed, while there is no text (nothing came back).
    property string placeholder: ""
    property real textSize: 20
    property string editorName: qsTr("Caption")
    // The network a rewrite is being asked for ("Fit for X" turning).
    property string fittingNetwork: ""
    signal fitTapped(string network)
    // The shown text is the user's edit.
    property bool edited: false
    readonly property bool editing: editingActive
    property bool editingActive: false
    property alias editor: editor
    property alias revertButton: revertButton
    // Whether the caption fits each social network (GenerateResultView.lengthBadges).
    property var badges: []
    property alias lengthBadges: lengthBadges
    property alias titleLabel: titleLabel
    property alias copyTextButton: copyTextButton
    // Whether this is the page the carousel shows; the others stay out of the
    // accessibility tree.
    property bool inSight: true
    property string pageLabel
    // Where Tab goes after COPY: the results keep the keyboard to themselves.
    property Item tabAfterCopy: null
    signal copyTapped()
    signal textEdited(string text)
    signal editingFinished()
    signal revertTapped()

    function startEditing() {
        editor.text = cell.textResult
        cell.editingActive = true
        editor.forceActiveFocus()
        editor.cursorPosition = editor.length
    }
    function finishEditing() {
        if (!cell.editingActive)
            return
        cell.editingActive = false
        editor.focus = false
        cell.editingFinished()
    }

    // A small text button at the page's top trailing corner: "Done" while
    // editing, "Revert" when the page shows an edit.
    component PillButton: Rectangle {
        id: pill
        property string title
        signal tapped()
        width: pillText.implicitWidth + 24 * Theme.k
        height: 28 * Theme.k
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.18)
        AppText {
            id: pillText
            anchors.centerIn: parent
            text: pill.title
            size: 13
            weight: Theme.medium
        }
        TapArea { ringRadius: pill.radius; name: pill.title; onActivated: pill.tapped() }
    }

    Rectangle {
        id: containerView
        objectName: "containerView"
        x: 20 * Theme.k
        width: parent.width - 40 * Theme.k
        height: parent.height
        radius: 40 * Theme.k
        color: Theme.panel
        // A page beside the view takes neither Tab nor a screen reader's press.
        enabled: cell.inSight

        AssetImage {
            id: iconContentViewImage
            name: "icon_return_view"
            visible: cell.photoSource.length === 0
            anchors.left: parent.left
            anchors.leftMargin: 30 * Theme.k
            y: 30 * Theme.k
            width: 40 * Theme.k
            height: 40 * Theme.k
        }
        Image {
            id: photoImage
            objectName: "pagePhoto"
            visible: cell.photoSource.length > 0
            anchors.fill: iconContentViewImage
            source: visible ? cell.photoSource + "?corner=0.22" : ""
            sourceSize.width: Math.ceil(width * 2)
            sourceSize.height: Math.ceil(height * 2)
            fillMode: Image.PreserveAspectCrop
            cache: false
            Accessible.ignored: true
        }
        AppText {
            id: headingLabel
            objectName: "pageHeading"
            visible: cell.heading.length > 0
            anchors.left: iconContentViewImage.right
            anchors.leftMargin: 12 * Theme.k
            anchors.right: parent.right
            anchors.rightMargin: (cell.edited || cell.editing ? 110 : 30) * Theme.k
            anchors.verticalCenter: iconContentViewImage.verticalCenter
            text: cell.heading
            size: 14
            weight: Theme.medium
            color: Theme.textSecondary
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Accessible.ignored: !visible || !cell.inSight
        }

        Flickable {
            id: scrollView
            objectName: "scrollView"
            x: 30 * Theme.k
            y: iconContentViewImage.y + iconContentViewImage.height + 20 * Theme.k
            width: parent.width - 60 * Theme.k
            height: 200 * Theme.k
            contentWidth: width
            contentHeight: cell.editingActive ? editor.height : titleLabel.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick

            AppText {
                id: titleLabel
                objectName: "titleLabel"
                readonly property bool showsPlaceholder: cell.textResult.length === 0 && cell.placeholder.length > 0
                width: scrollView.width
                // A caption keeps its own direction, whatever the app's: an
                // English one starts at the left in an Arabic layout, an
                // Arabic one at the right in an English one. The app's own
                // placeholder starts at the leading edge.
                horizontalAlignment: showsPlaceholder ? Text.AlignLeft : undefined
                text: showsPlaceholder ? cell.placeholder : cell.textResult
                color: showsPlaceholder ? Theme.textSecondary : Theme.text
                size: showsPlaceholder ? 16 : cell.textSize
                weight: Theme.medium
                wrapMode: Text.WordWrap
                maximumLineCount: 50
                verticalAlignment: Text.AlignTop
                visible: !cell.editingActive
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.description: cell.pageLabel
                Accessible.ignored: !visible || !cell.inSight
                // The caption is read as text; this is how it is edited.
                TapArea {
                    objectName: "editCaptionTapArea"
                    cursorShape: Qt.IBeamCursor
                    name: qsTr("Edit caption")
                    description: cell.pageLabel
                    enabled: cell.inSight
                    Accessible.ignored: !visible || !cell.inSight
                    onActivated: cell.startEditing()
                }
            }

            // The caption in place, editable: same font and wrapping as the
            // label, and aligned by its own direction as the label is.
            TextEdit {
                id: editor
                objectName: "captionEditor"
                visible: cell.editingActive
                width: scrollView.width
                color: Theme.text
                font: titleLabel.font
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                selectByMouse: true
                selectionColor: Theme.primary
                Accessible.role: Accessible.EditableText
                Accessible.name: cell.editorName
                Accessible.multiLine: true
                Accessible.ignored: !visible
                onTextChanged: if (cell.editingActive) cell.textEdited(text)
                onActiveFocusChanged: if (!activeFocus) cell.finishEditing()
                onCursorRectangleChanged: {
                    // Keep the caret in sight while the text grows.
                    const r = cursorRectangle
                    if (r.y < scrollView.contentY)
                        scrollView.contentY = r.y
                    else if (r.y + r.height > scrollView.contentY + scrollView.height)
                        scrollView.contentY = r.y + r.height - scrollView.height
                }
                Keys.onEscapePressed: event => { cell.finishEditing(); event.accepted = true }
                Keys.onPressed: event => {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && (event.modifiers & Qt.ControlModifier)) {
                        cell.finishEditing()
                        event.accepted = true
                    }
                }
            }
        }

        PillButton {
            id: doneButton
            objectName: "doneEditingButton"
            title: qsTr("Done")
            visible: cell.editing
            anchors.right: parent.right
            anchors.rightMargin: 30 * Theme.k
            anchors.verticalCenter: iconContentViewImage.verticalCenter
            onTapped: cell.finishEditing()
        }
        PillButton {
            id: revertButton
            objectName: "revertButton"
            title: qsTr("Revert")
            visible: cell.edited && !cell.editing
            anchors.right: parent.right
            anchors.rightMargin: 30 * Theme.k
            anchors.verticalCenter: iconContentViewImage.verticalCenter
            onTapped: cell.revertTapped()
        }

        // One small badge per network beside COPY: green with a check when the
        // caption fits, red with how much it is over when not. A red one that
        // can be fixed is a button: "Fit for X" asks for a rewrite.
        Flow {
            id: lengthBadges
            objectName: "lengthBadges"
            anchors.left: parent.left
            anchors.leftMargin: 30 * Theme.k
            anchors.right: copyTextButton.left
            anchors.rightMargin: 10 * Theme.k
            anchors.bottom: copyTextButton.bottom
            spacing: 4 * Theme.k
            Repeater {
                model: cell.badges
                Rectangle {
                    id: badge
                    required property var modelData
                    readonly property string accessibleName: modelData.accessibleName
                    readonly property bool fixable: modelData.fixable === true
                    readonly property bool fitting: cell.fittingNetwork === modelData.id
                    objectName: "lengthBadge_" + modelData.id
                    width: badgeRow.implicitWidth + 12 * Theme.k
                    height: 18 * Theme.k
                    radius: height / 2
                    color: modelData.fits ? Qt.rgba(44 / 255, 206 / 255, 146 / 255, 0.18)
                                          : Qt.rgba(255 / 255, 114 / 255, 54 / 255, fixable ? 0.32 : 0.22)
                    border.width: 1
                    border.color: modelData.fits ? Theme.accentGreen : Theme.red
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 2 * Theme.k
                        SymbolIcon {
                            visible: badge.fixable
                            symbol: "wand.and.stars"
                            tint: Theme.red
                            iconSize: 11
                            width: 11
                            height: 11
                            anchors.verticalCenter: parent.verticalCenter
                            RotationAnimator on rotation {
                                running: badge.fitting
                                from: 0; to: 360; duration: 900; loops: Animation.Infinite
                                onRunningChanged: if (!running) parent.rotation = 0
                            }
                        }
                        AppText {
                            id: badgeText
                            text: modelData.shortName + " " + modelData.text
                            size: 10
                            weight: Theme.medium
                            color: modelData.fits ? Theme.accentGreen : Theme.red
                        }
                    }
                    // A Tab stop each, a fitting one too: the keyboard reads
                    // what the badge says as a screen reader does.
                    TapArea {
                        objectName: "lengthBadgeArea"
                        role: badge.fixable ? Accessible.Button : Accessible.StaticText
                        name: badge.fixable ? qsTr("Fit for %1").arg(badge.modelData.name) : badge.accessibleName
                        description: badge.fixable ? badge.accessibleName : ""
                        ringRadius: badge.radius
                        cursorShape: badge.fixable ? Qt.PointingHandCursor : Qt.ArrowCursor
                        // A tap on a badge that only tells passes to the page beneath.
                        acceptedButtons: badge.fixable ? Qt.LeftButton : Qt.NoButton
                        activeFocusOnTab: cell.inSight
                        Accessible.ignored: !badge.visible || !cell.inSight
                        onActivated: if (badge.fixable) cell.fitTapped(badge.modelData.id)
                    }
                }
            }
        }

        PrimaryButton {
            id: copyTextButton
            objectName: "copyTextButton"
            title: qsTr("COPY")
            accessibleName: qsTr("Copy")
            accessibleDescription: cell.pageLabel
            accessibleVisible: cell.inSight
            tabTarget: cell.tabAfterCopy
            fontSize: 20
            fontWeight: Theme.bold
            cornerRadius: 20
            shadowEnabled: true
            shadowColor: Theme.primary
            shadowRadius: 10
            shadowOffsetY: 5
            width: 100 * Theme.k
            height: 40 * Theme.k
            anchors.right: parent.right
            anchors.rightMargin: 30 * Theme.k
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30 * Theme.k
            onTapped: cell.copyTapped()
        }
    }
}
