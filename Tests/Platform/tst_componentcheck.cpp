/*
 * Creates QML components on real engines and compares the outcome with what a user would read on
 * the console when one can't be made. Data slots feed rows to the test slots that share their name
 * without the _data suffix. One pair forces a failed import and checks the resulting message; the
 * other checks the module-to-package lookup alone, without an engine.
 */
#include "Platform/QmlComponentCheck.h"

#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// In a static build nothing else refers to the plugin class, so without this the linker could drop
// it and its QML module would not be found.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The start-up check of the QML the app loads later.
class TestComponentCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each component checked as the app checks it, on an engine set up as the app's.
    void everyLaterComponentCanBeMadeHere()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        for (const QmlComponentCheck::Requirement &requirement : QmlComponentCheck::laterComponents()) {
            const QmlComponentCheck::Outcome outcome = QmlComponentCheck::check(engine, requirement);
            // QVERIFY2 leaves the slot on failure, so a run reports the first unavailable
            // component and skips those after it.
            QVERIFY2(outcome.available, qPrintable(QmlComponentCheck::consoleLine(requirement, outcome)));
        }
    }

    void aMissingModuleIsNamedWithItsPackage_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("line");
        // The NotHere suffix makes the import fail even where the real package is installed, while
        // the parent name still leads to that package.
        QTest::newRow("known module") << "Qt.labs.folderlistmodel.NotHere"
                                      << "Quillora: test feature will not show: the QML module "
                                         "Qt.labs.folderlistmodel.NotHere is missing; install the Debian package "
                                         "qml6-module-qt-labs-folderlistmodel";
        // An empty line marks a module with no known package; the test then only looks for the
        // module's name in the message.
        QTest::newRow("unknown module") << "Quillora.Nowhere" << "";
    }

    void aMissingModuleIsNamedWithItsPackage()
    {
        QFETCH(QString, module);
        QFETCH(QString, line);
        QQmlEngine engine;
        const QmlComponentCheck::Requirement requirement{QStringLiteral("test feature"),
                                                         QStringLiteral("import QtQuick\nimport %1\nItem {}\n").arg(module)};
        const QmlComponentCheck::Outcome outcome = QmlComponentCheck::check(engine, requirement);
        QVERIFY(!outcome.available);
        QCOMPARE(outcome.missingModule, module);
        if (line.isEmpty()) {
            QVERIFY(outcome.package.isEmpty());
            QVERIFY(QmlComponentCheck::consoleLine(requirement, outcome).contains(module));
        } else {
            QCOMPARE(QmlComponentCheck::consoleLine(requirement, outcome), line);
        }
    }

    void packagesOfModules_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("package");
        QTest::newRow("folder list") << "Qt.labs.folderlistmodel" << "qml6-module-qt-labs-folderlistmodel";
        // The longest matching parent has to win: QtQuick is also a prefix here, but would give
        // qml6-module-qtquick.
        QTest::newRow("dialogs impl") << "QtQuick.Dialogs.quickimpl" << "qml6-module-qtquick-dialogs";
        QTest::newRow("effects") << "Qt5Compat.GraphicalEffects" << "qml6-module-qt5compat-graphicaleffects";
        QTest::newRow("controls impl") << "QtQuick.Controls.impl" << "qml6-module-qtquick-controls";
        QTest::newRow("QtQuick itself") << "QtQuick" << "qml6-module-qtquick";
        // QtQuickX begins with the letters of QtQuick but has no dot after them, so it must not
        // match.
        QTest::newRow("prefix only by dots") << "QtQuickX" << "";
    }

    void packagesOfModules()
    {
        QFETCH(QString, module);
        QFETCH(QString, package);
        QCOMPARE(QmlComponentCheck::debianPackageFor(module), package);
    }
};

QTEST_MAIN(TestComponentCheck)
#include "tst_componentcheck.moc"
