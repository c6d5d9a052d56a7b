import QtQuick
import QtTest
import Quillora

// The home screen at the design size: where things are, and how it reacts.
Item {
    id: page
    width: 393
    height: 852

    Component { id: homeView; HomeView {} }
    TextMetrics { id: metrics }

    TestCase {
        id: test
        name: "Home"
        when: windowShown

        function init() { Theme.k = 1 }

        function open(options) {
            const controller = harness.newHome(options || {})
            const view = createTemporaryObject(homeView, page, { controller: controller, width: 393, height: 852 })
            verify(view)
            return view
        }

        function rectOf(view, name) {
            const item = findChild(view, name)
            verify(item, "no item " + name)
            const p = item.mapToItem(view, 0, 0)
            return { x: p.x, y: p.y, w: item.width, h: item.height, item: item }
        }

        function expectRect(view, name, x, y, w, h) {
            const r = rectOf(view, name)
            fuzzyCompare(r.x, x, 0.5, name + " x")
            fuzzyCompare(r.y, y, 0.5, name + " y")
            fuzzyCompare(r.w, w, 0.5, name + " width")
            fuzzyCompare(r.h, h, 0.5, name + " height")
        }

        function test_layout_data() {
            return [
                { tag: "tall screen", screen: "393x852", gap: 25 },
                { tag: "375:667 screen", screen: "375x667", gap: 10 },
            ]
        }

        function test_layout(data) {
            const view = open({ screen: data.screen })
            const g = data.gap
            expectRect(view, "hearderView", 0, 0, 393, 60)
            // The form ends where the floating button's space begins.
            expectRect(view, "scrollView", 0, 60, 393, 852 - 60 - 77)
            expectRect(view, "addPhotoView", 0, 80, 393, 116)
            const label = 60 + 20 + 116 + g
            expectRect(view, "titleAddDetailLabel", 20, label, 353, 21)
            expectRect(view, "bgTextView", 20, label + 31, 353, 80)
            const options = label + 31 + 80 + g
            expectRect(view, "titleWritingOptions", 20, options, 353, 21)
            expectRect(view, "emojiRow", 20, options + 31, 353, 44)
            expectRect(view, "hashtagsRow", 20, options + 85, 353, 44)
            expectRect(view, "lengthRow", 20, options + 134, 353, 44)
            expectRect(view, "toneRow", 20, options + 183, 353, 44)
            expectRect(view, "audienceRow", 20, options + 232, 353, 44)
            expectRect(view, "languageRow", 20, options + 281, 353, 44)
            // The design's 120 points under the last row, less the button's own 77.
            fuzzyCompare(findChild(view, "formContentView").height, options - 60 + 281 + 44 + 120 - 77, 0.5)
            expectRect(view, "generateButton", (393 - 240) / 2, 852 - 17 - 60, 240, 60)
            expectRect(view, "genarateResultView", 0, 852 - 70 - 430, 393, 430)
            expectRect(view, "loadingView", (393 - 50) / 2, (852 - 50) / 2, 50, 50)
            verify(!findChild(view, "genarateResultView").visible)
            verify(!findChild(view, "bgGenerateView").visible)
            verify(!findChild(view, "ratingOpacityButton").visible)
        }

        // Icons stay beside what they label at every width factor: the gaps
        // scale, the texts (fonts are not scaled) do not pull them apart.
        function test_labelsKeepToTheirIcons_data() {
            return [{ tag: "k=1", k: 1 }, { tag: "widest column", k: 430 / 393 }]
        }
        function test_labelsKeepToTheirIcons(data) {
            Theme.k = data.k
            const view = open()
            const button = findChild(view, "generateButton")
            const c = button.contentView
            fuzzyCompare(c.width, button.titleLabel.implicitWidth + 27 * data.k, 0.01)
            fuzzyCompare(c.x + c.width / 2, button.width / 2, 0.5)
            fuzzyCompare(c.height, 24 * data.k, 0.01)

            const add = findChild(view, "addPhotoCell")
            const icon = findChild(add, "addPhotoIcon")
            const label = findChild(add, "addPhotoLabel")
            const iconLeft = icon.mapToItem(add, 0, 0).x
            const labelLeft = label.mapToItem(add, 0, 0).x
            // Centred together; 16.5 points each side on the design tile.
            fuzzyCompare(iconLeft, add.width - (labelLeft + label.implicitWidth), 0.01)
            if (data.k === 1)
                fuzzyCompare(iconLeft, 16.5, 0.01)
            const gap = labelLeft - (iconLeft + icon.width)
            verify(gap > 0 && gap <= 10 * data.k, "the title keeps to its icon: " + gap)
        }

        function test_photoTileFollowsTheLimit() {
            const view = open({ limit: 5 })
            const strip = view.controller.addPhotoView
            const list = findChild(view, "photoCollectionView")
            compare(findChild(view, "addPhotoTitle").text, "Add photos (0/5)")
            compare(list.count, 1)
            for (let i = 0; i < 5; ++i)
                harness.addPhoto(view.controller)
            compare(findChild(view, "addPhotoTitle").text, "Add photos (5/5)")
            compare(list.count, 5)
            waitForRendering(list)
            // Delete the first tile through its own button.
            const firstTile = list.itemAtIndex(0)
            const del = findChild(firstTile, "deleteButton")
            mouseClick(del, del.width / 2, del.height / 2)
            compare(findChild(view, "addPhotoTitle").text, "Add photos (4/5)")
            compare(list.count, 5)
            list.positionViewAtEnd()
            waitForRendering(list)
            verify(findChild(list.itemAtIndex(4), "addPhotoCell"))
        }

        function test_limitZero() {
            const view = open({ limit: 0 })
            compare(findChild(view, "addPhotoTitle").text, "Add photos (0/0)")
            compare(findChild(view, "photoCollectionView").count, 0)
        }

        function test_emojiSwitchQuickToggles() {
            const view = open()
            const row = findChild(view, "emojiRow")
            const sw = row.switchOption
            const initial = harness.storedEmoji(view.controller)
            mouseClick(sw)
            mouseClick(sw) // back within the window
            compare(sw.checked, initial)
            harness.advanceClock(view.controller, 300)
            compare(harness.storedEmoji(view.controller), sw.checked)
        }

        function test_returnEndsEditingWithoutALineBreak() {
            const view = open()
            const box = findChild(view, "bgTextView")
            const text = box.textView
            text.forceActiveFocus()
            text.insert(0, "line one")
            keyClick(Qt.Key_Return)
            verify(!text.activeFocus)
            compare(text.text, "line one")
            compare(view.controller.contextText, "line one")
            text.insert(text.length, "\npasted")
            compare(view.controller.contextText, "line one\npasted")
        }

        function test_resultsPagingCopyAndClose() {
            const view = open()
            harness.addPhoto(view.controller)
            harness.showCaptions(view.controller, ["First caption", "Second caption #two", "Third"])
            const results = findChild(view, "genarateResultView")
            verify(results.visible)
            verify(findChild(view, "bgGenerateView").visible)
            const list = results.resultCollectionView
            compare(list.count, 3)
            const next = results.nextButton
            const back = results.backButton
            mouseClick(next)
            tryCompare(view.controller.genarateResultView, "currentPage", 1)
            mouseClick(next)
            tryCompare(view.controller.genarateResultView, "currentPage", 2)
            tryCompare(list, "contentX", 2 * list.width, 2000)
            mouseClick(next) // no page after the last
            compare(view.controller.genarateResultView.currentPage, 2)
            mouseClick(back)
            tryCompare(view.controller.genarateResultView, "currentPage", 1)
            tryCompare(list, "contentX", list.width, 2000)

            const cell = list.itemAtIndex(1)
            const copy = findChild(cell, "copyTextButton")
            mouseClick(copy)
            compare(harness.clipboard(view.controller), "Second caption #two")
            tryCompare(findChild(view, "toast"), "visible", true)

            mouseClick(results.closeButton)
            verify(!results.visible)
            compare(findChild(view, "addPhotoTitle").text, "Add photos (1/5)")

            harness.advanceClock(view.controller, 300)
            harness.showCaptions(view.controller, ["Again"])
            compare(view.controller.genarateResultView.currentPage, 0)
            verify(results.visible)
        }

        function test_ratingCardClosesOnlyFromItsBackdropAndButtons() {
            const view = open({ rating: true })
            harness.showCaptions(view.controller, ["One"])
            const layer = findChild(view, "ratingOpacityButton")
            verify(layer.visible)
            const card = findChild(view, "ratingPopup")
            mouseClick(card, card.width / 2, 30) // the title: a tap on the card itself
            harness.advanceClock(view.controller, 1000)
            verify(layer.visible)
            mouseClick(layer, 10, 10) // the dimmed backdrop
            harness.advanceClock(view.controller, 499)
            verify(layer.visible)
            harness.advanceClock(view.controller, 1)
            verify(!layer.visible)
        }

        // The card grows from 0.8 and fades in together, over half a second.
        function test_ratingCardEntranceScalesAndFades() {
            const view = open({ rating: true })
            harness.showCaptions(view.controller, ["One"])
            const card = findChild(view, "ratingPopup")
            verify(findChild(view, "ratingOpacityButton").visible)
            verify(card.opacity < 0.5, "starts faded: " + card.opacity)
            verify(card.scale < 0.9, "starts small: " + card.scale)
            wait(250)
            verify(card.opacity > 0 && card.opacity < 1, "halfway: " + card.opacity)
            tryCompare(card, "opacity", 1, 1000)
            tryCompare(card, "scale", 1, 1000)
        }

        function test_longCaptionScrollsInsideItsPage() {
            const view = open()
            let caption = ""
            for (let i = 0; i < 40; ++i)
                caption += "A long caption line number " + i + ". "
            harness.showCaptions(view.controller, [caption])
            const list = findChild(view, "genarateResultView").resultCollectionView
            waitForRendering(list)
            const cell = list.itemAtIndex(0)
            const scroll = findChild(cell, "scrollView")
            compare(scroll.height, 200)
            verify(scroll.contentHeight > scroll.height)
            compare(cell.height, 380)
        }

        // A reply is untrusted: markup in a caption is shown as written (and
        // copied as shown), and an image address in it is never fetched.
        function test_captionMarkupIsShownAsWritten() {
            const port = harness.startWatchServer()
            verify(port > 0)
            const view = open()
            const bold = "Golden hour <b>bold</b>"
            const image = "Look <img src=\"http://127.0.0.1:" + port + "/pixel.png\" width=\"40\" height=\"40\"> here"
            harness.showCaptions(view.controller, [bold, image])
            const list = findChild(view, "genarateResultView").resultCollectionView
            waitForRendering(list)

            const label = findChild(list.itemAtIndex(0), "titleLabel")
            compare(label.text, bold)
            metrics.font = label.font
            metrics.text = bold
            // Drawn tags and all: as wide as the literal text, not as "Golden hour bold".
            fuzzyCompare(label.contentWidth, metrics.advanceWidth, 2)
            compare(label.lineCount, 1)

            list.currentIndex = 1
            list.positionViewAtIndex(1, ListView.Beginning)
            waitForRendering(list)
            const second = findChild(list.itemAtIndex(1), "titleLabel")
            compare(second.text, image)
            verify(second.contentWidth > 200, "the <img> tag is drawn as text")
            wait(500)
            compare(harness.watchedConnections(), 0)

            findChild(list.itemAtIndex(1), "copyTextButton").tapped()
            compare(harness.clipboard(view.controller), image)
        }
    }
}
