#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = m_home.path();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILLORA_NTP_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("QUILLORA_NTP_PORT"), QStringLiteral("9")); // nothing answers: no time, no wait
        return env;
    }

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
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("run"))));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_first.setProcessEnvironment(environment());
        m_first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
        QVERIFY(text.contains(QByteArray("Exec=\"") + QByteArray(QUILLORA_APP_BINARY) + "\" %u"));
        QFile mimeapps(m_home.filePath(QStringLiteral("config/mimeapps.list")));
        QVERIFY(mimeapps.open(QIODevice::ReadOnly));
        QVERIFY(mimeapps.readAll().contains("x-scheme-handler/vexlo=app.quillora.Quillora.desktop"));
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
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
