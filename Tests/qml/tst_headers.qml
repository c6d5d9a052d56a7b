import QtQuick
import QtTest
import Quillora

// The three header bars at the design width (k = 1) and scaled (k = 1.5).
Item {
    id: page
    width: 393
    height: 852

    HeaderView { id: header; width: page.width; height: 60 * Theme.k }
    NavHeader { id: nav; y: 100; width: page.width; height: 60 * Theme.k; title: "Settings" }
    ModalHeader { id: modal; y: 200; width: page.width; height: 70 * Theme.k; title: "Mood"; symbol: "moon.stars" }

    // The splash picture is 393 x 500.
    AssetImage { id: fitted; y: 300; width: 200; height: 100; name: "splash_image" }
    AssetImage { id: covering; y: 420; width: 200; height: 100; name: "splash_image"; fillMode: Image.PreserveAspectCrop }
    AssetImage { id: missing; y: 540; width: 20; height: 20; name: "no_such_picture" }

    TestCase {
        name: "Headers"
        when: windowShown

        function init() { Theme.k = 1; page.width = 393 }
        function cleanupTestCase() { Theme.k = 1 }

        // Centred items snap to whole pixels, hence half a point of slack on positions.
        function check(item, x, y, w, h, k) {
            fuzzyCompare(item.x, x * k, 0.5, item.objectName + " x")
            fuzzyCompare(item.y, y * k, 0.5, item.objectName + " y")
            fuzzyCompare(item.width, w * k, 0.01, item.objectName + " width")
            fuzzyCompare(item.height, h * k, 0.01, item.objectName + " height")
        }

        // An asset is drawn at the size it is shown, its proportions kept.
        function test_assetImages() {
            tryCompare(fitted, "status", Image.Ready)
            compare(Qt.size(fitted.implicitWidth, fitted.implicitHeight), Qt.size(79, 100))
            compare(Qt.size(fitted.paintedWidth, fitted.paintedHeight), Qt.size(79, 100))
            tryCompare(covering, "status", Image.Ready)
            compare(Qt.size(covering.implicitWidth, covering.implicitHeight), Qt.size(200, 254))
            compare(Qt.size(covering.paintedWidth, covering.paintedHeight), Qt.size(200, 254))
            tryCompare(missing, "status", Image.Error)
        }

        function test_geometry_data() { return [{ tag: "k=1", k: 1 }, { tag: "k=1.5", k: 1.5 }] }

        function test_geometry(data) {
            const k = data.k
            Theme.k = k
            page.width = 393 * k
            // HeaderView: title 16 in, centred, 24 high; settings 26 from the right, 20 × 20; hairline at the bottom.
            fuzzyCompare(header.nameAppLabel.x, 16 * k, 0.01)
            fuzzyCompare(header.nameAppLabel.height, 24 * k, 0.01)
            fuzzyCompare(header.nameAppLabel.y + header.nameAppLabel.height / 2, 30 * k, 0.01)
            check(header.settingButton, 393 - 26 - 20, 20, 20, 20, k)
            check(header.lineView, 0, 59, 393, 1, k)
            compare(header.nameAppLabel.text, "Quillora")

            // NavHeader: back 20 in, 40 × 40; title centred, 200 × 40.
            check(nav.backButton, 20, 10, 40, 40, k)
            check(nav.titleHeaderLabel, (393 - 200) / 2, 10, 200, 40, k)
            check(nav.line, 0, 59, 393, 1, k)

            // ModalHeader: bar 15 from the top, 60 × 5, corner 2.5 unscaled; icon and title 14 below it, centred together.
            check(modal.indicatorView, (393 - 60) / 2, 15, 60, 5, k)
            compare(modal.indicatorView.radius, 2.5)
            fuzzyCompare(modal.containerView.y, 34 * k, 0.01)
            check(modal.iconImageView, 0, 0, 23, 24, k)
            fuzzyCompare(modal.nameLabel.x, 30 * k, 0.01)
            const container = modal.containerView
            fuzzyCompare(container.x + container.width / 2, page.width / 2, 0.5)
            check(modal.line, 0, 69, 393, 1, k)
        }
    }
}
