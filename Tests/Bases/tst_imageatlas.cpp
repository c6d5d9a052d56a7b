#include "Bases/ImageAtlasSize.h"

#include <QQuickWindow>
#include <QTest>

// The app's smaller image atlas: set only when the user set no size of their
// own, and gone from the environment once the window's scene graph has read
// it, so nothing the app launches inherits it.
class TestImageAtlas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        qunsetenv("QSG_ATLAS_WIDTH");
        qunsetenv("QSG_ATLAS_HEIGHT");
    }

    void theUsersOwnSizeStays_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("width") << QByteArray("QSG_ATLAS_WIDTH");
        QTest::newRow("height") << QByteArray("QSG_ATLAS_HEIGHT");
    }
    void theUsersOwnSizeStays()
    {
        QFETCH(QByteArray, variable);
        qputenv(variable.constData(), "1024");
        QVERIFY(!ImageAtlasSize::useSmall());
        QCOMPARE(qgetenv(variable.constData()), QByteArray("1024"));
        const QByteArray other = variable == "QSG_ATLAS_WIDTH" ? "QSG_ATLAS_HEIGHT" : "QSG_ATLAS_WIDTH";
        QVERIFY(!qEnvironmentVariableIsSet(other.constData()));
    }

    void theSizeIsGoneOnceTheWindowDraws()
    {
        QVERIFY(ImageAtlasSize::useSmall());
        QCOMPARE(qEnvironmentVariableIntValue("QSG_ATLAS_WIDTH"), ImageAtlasSize::Side);
        QCOMPARE(qEnvironmentVariableIntValue("QSG_ATLAS_HEIGHT"), ImageAtlasSize::Side);

        QQuickWindow window;
        ImageAtlasSize::forgetOnceRead(&window);
        QVERIFY(qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH")); // still there until the scene graph starts
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"));
    }
};

QTEST_MAIN(TestImageAtlas)
#include "tst_imageatlas.moc"
