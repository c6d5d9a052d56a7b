import QtQuick
import QtTest
import Quillora

// A sheet gives the keyboard back to the control that opened it, unless
// something else took it while the sheet slid away (results a fast service
// wrote, an alert): that one keeps it.
Item {
    id: page
    width: 393
    height: 852

    TapArea { id: opener; objectName: "opener"; width: 50; height: 50; name: "Open" }
    TapArea { id: results; objectName: "results"; y: 60; width: 50; height: 50; name: "Copy" }

    Component {
        id: sheetComponent
        BottomSheet {
            TapArea { objectName: "inside"; width: 50; height: 50; name: "Inside" }
        }
    }

    TestCase {
        name: "BottomSheet"
        when: windowShown

        function openedFromTheOpener() {
            const sheet = createTemporaryObject(sheetComponent, page)
            opener.forceActiveFocus()
            verify(opener.activeFocus)
            sheet.open()
            tryCompare(sheet, "opened", true)
            verify(!opener.activeFocus)
            return sheet
        }

        function test_theKeyboardGoesBackToTheOpener() {
            const sheet = openedFromTheOpener()
            sheet.close()
            tryCompare(sheet, "visible", false)
            tryVerify(() => opener.activeFocus)
        }

        function test_whatTookTheKeyboardMeanwhileKeepsIt() {
            const sheet = openedFromTheOpener()
            sheet.close()
            results.forceActiveFocus() // while the sheet is still sliding away
            verify(sheet.visible)
            tryCompare(sheet, "visible", false)
            wait(50)
            verify(results.activeFocus)
            verify(!opener.activeFocus)
        }
    }
}
