import QtQuick
import QtTest
import Quillora

// The one scrolling pattern: still at the size its content needs, moving in a
// shorter one, and a control that takes the keyboard focus brought into sight
// with the page's margin around it.
Item {
    id: page
    width: 300
    height: 400

    Component {
        id: form
        ScrollPage {
            width: 300
            contentHeight: column.height
            Column {
                id: column
                width: parent.width
                Repeater {
                    model: 10
                    TextInput {
                        objectName: "field" + index
                        width: 300
                        height: 60
                        text: "field " + index
                        activeFocusOnTab: true
                    }
                }
            }
        }
    }

    TestCase {
        name: "ScrollPage"
        when: windowShown

        function init() { Theme.k = 1 }

        function test_stillWhenTheContentFits() {
            const scroll = createTemporaryObject(form, page, { height: 600 })
            verify(!scroll.scrolls)
            verify(!scroll.interactive)
            findChild(scroll, "field9").forceActiveFocus()
            compare(scroll.contentY, 0)
        }

        function test_focusBringsAControlIntoSight() {
            const scroll = createTemporaryObject(form, page, { height: 200 })
            verify(scroll.scrolls)
            verify(scroll.interactive)
            // Below the part in sight: scrolled just far enough, margin included.
            findChild(scroll, "field6").forceActiveFocus()
            compare(scroll.contentY, 7 * 60 + 12 - 200)
            // Already in sight: nothing moves.
            findChild(scroll, "field5").forceActiveFocus()
            compare(scroll.contentY, 7 * 60 + 12 - 200)
            // Above it, and at the very end: never past the content.
            findChild(scroll, "field1").forceActiveFocus()
            compare(scroll.contentY, 60 - 12)
            findChild(scroll, "field9").forceActiveFocus()
            compare(scroll.contentY, 600 - 200)
            findChild(scroll, "field0").forceActiveFocus()
            compare(scroll.contentY, 0)
            // Tab walks the form, and each field it reaches is in sight.
            for (let i = 1; i < 10; ++i) {
                keyClick(Qt.Key_Tab)
                const field = findChild(scroll, "field" + i)
                verify(field.activeFocus, "field " + i)
                const r = field.mapToItem(scroll, 0, 0)
                verify(r.y >= 0 && r.y + field.height <= scroll.height, "field " + i + " in sight")
            }
        }

        function test_revealShowsTheTopOfWhatIsTallerThanThePage() {
            const scroll = createTemporaryObject(form, page, { height: 40 })
            scroll.reveal(findChild(scroll, "field4"))
            compare(scroll.contentY, 4 * 60 - 12)
        }
    }
}
