/*
 * Checks the Exec line that desktopEntry writes for a given program path. Each data row pairs a
 * path with the whole expected line, and the test looks for exactly that line among the lines of
 * the entry.
 */
#include "Platform/DesktopIntegration.h"

#include <QTest>

// The desktop entry the app registers for itself.
class TestDesktopIntegration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void execLineQuotesOnlyWhereTheRulesAsk_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/quillora/bin/quillora" << "Exec=/opt/quillora/bin/quillora %u";
        QTest::newRow("dots, dashes, plus") << "/home/a/build-1.0+x/quillora" << "Exec=/home/a/build-1.0+x/quillora %u";
        QTest::newRow("percent is doubled, not quoted") << "/srv/100%/quillora" << "Exec=/srv/100%%/quillora %u";
        QTest::newRow("space") << "/home/a/My Apps/quillora" << "Exec=\"/home/a/My Apps/quillora\" %u";
        // Inside the quotes a special character is escaped twice, once for the quoting and once
        // for the entry's string value, which the C++ literals blur: $x has two backslashes before
        // it in the file, and one backslash in the path becomes four.
        QTest::newRow("dollar") << "/tmp/$x/quillora" << "Exec=\"/tmp/\\\\$x/quillora\" %u";
        QTest::newRow("double quote") << "/tmp/a\"b/quillora" << "Exec=\"/tmp/a\\\\\"b/quillora\" %u";
        QTest::newRow("backtick") << "/tmp/a`b/quillora" << "Exec=\"/tmp/a\\\\`b/quillora\" %u";
        QTest::newRow("backslash") << "/tmp/a\\b/quillora" << "Exec=\"/tmp/a\\\\\\\\b/quillora\" %u";
        QTest::newRow("single quote") << "/tmp/it's/quillora" << "Exec=\"/tmp/it's/quillora\" %u";
    }

    void execLineQuotesOnlyWhereTheRulesAsk()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        const QStringList lines = DesktopIntegration::desktopEntry(path).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(exec), qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
