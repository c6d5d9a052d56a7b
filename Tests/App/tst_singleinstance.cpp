#include "Support/AppEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The real app, twice: the first launch registers the "vexlo" scheme and keeps
// running; later launches with a link hand it over and end, with an exit code
// that says whether the running app took it.
class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_first;
    QString m_firstErrors; // the running app's developer log

    QProcessEnvironment environment() const { return isolatedAppEnvironment(m_home.path()); }

    int launch(const QStringList &arguments, QString *output = nullptr)
    {
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(QStringLiteral(QUILLORA_APP_BINARY), arguments);
        if (!second.waitForFinished(20000)) {
            second.kill();
            return -1;
        }
        if (output)
            *output = QString::fromUtf8(second.readAllStandardOutput());
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QProcessEnvironment env = environment(); // makes the runtime folder too
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillora.launch.debug=true"));
        m_first.setProcessEnvironment(env);
        connect(&m_first, &QProcess::readyReadStandardError, this,
                [this] { m_firstErrors += QString::fromUtf8(m_first.readAllStandardError()); });
        m_first.start(QStringLiteral(QUILLORA_APP_BINARY), {QStringLiteral("--quit-after"), QStringLiteral("60000")});
        QVERIFY(m_first.waitForStarted(10000));
        // Listening once the socket is there (after the one-second launch hold).
        const QString socket = m_home.filePath(QStringLiteral("run/quillora.instance"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);
    }

    void cleanupTestCase()
    {
        m_first.terminate();
        if (!m_first.waitForFinished(5000))
            m_first.kill();
    }

    void theSchemeIsRegistered()
    {
        const QString entry = m_home.filePath(QStringLiteral("data/applications/app.quillora.Quillora.desktop"));
        QTRY_VERIFY(QFileInfo::exists(entry));
        QFile desktop(entry);
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QByteArray text = desktop.readAll();
        QVERIFY(text.contains("MimeType=x-scheme-handler/vexlo;"));
        // A build path has no character that needs quoting, and launchers
        // such as the generic xdg-open cannot run a quoted program.
        QVERIFY(text.contains(QByteArray("Exec=") + QByteArray(QUILLORA_APP_BINARY) + " %u\n"));
        // The handler is chosen right after the entry is written.
        const auto mimeapps = [this] {
            QFile file(m_home.filePath(QStringLiteral("config/mimeapps.list")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_VERIFY(mimeapps().contains("x-scheme-handler/vexlo=app.quillora.Quillora.desktop"));
    }

    void linksReachTheRunningApp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("home") << "vexlo://home" << 0;
        QTest::newRow("home path") << "vexlo://home/x" << 0;
        QTest::newRow("homepage") << "vexlo://homepage" << 0;
        QTest::newRow("other") << "vexlo://other" << 3;
        QTest::newRow("upper-case scheme") << "VEXLO://home" << 3;
        QTest::newRow("no link: just bring the app forward") << "" << 0;
    }

    void linksReachTheRunningApp()
    {
        QFETCH(QString, url);
        QFETCH(int, exitCode);
        QString output;
        QCOMPARE(launch(url.isEmpty() ? QStringList() : QStringList{url}, &output), exitCode);
        // The second launch never started an app of its own.
        QVERIFY(!output.contains(QStringLiteral("RC FETCH")));
        QCOMPARE(m_first.state(), QProcess::Running);
    }

    // The desktop's own tools find the registered handler and start a second
    // launch that hands the link to the running app.
    void desktopToolsOpenLinksInTheRunningApp_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("xdg-open (xdg-utils)") << "xdg-open" << QStringList{QStringLiteral("vexlo://home/from-xdg-open")};
        QTest::newRow("gio open (GLib)") << "gio" << QStringList{QStringLiteral("open"), QStringLiteral("vexlo://home/from-gio")};
    }

    void desktopToolsOpenLinksInTheRunningApp()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QFAIL(qPrintable(program + QStringLiteral(" is not installed (scripts/deps.sh installs it)")));
        QProcess tool;
        QProcessEnvironment env = environment();
        // A desktop session without a desktop environment: the generic paths of both tools.
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        env.remove(QStringLiteral("DESKTOP_SESSION"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        if (!env.contains(QStringLiteral("DISPLAY")))
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0")); // xdg-open asks for a session; nothing draws
        tool.setProcessEnvironment(env);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        QVERIFY(tool.waitForFinished(20000));
        QVERIFY2(tool.exitCode() == 0, tool.readAll().constData());
        const QString link = arguments.last();
        QTRY_VERIFY2_WITH_TIMEOUT(m_firstErrors.contains(QStringLiteral("\"%1\" (taken)").arg(link)),
                                  qPrintable(m_firstErrors), 20000);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
