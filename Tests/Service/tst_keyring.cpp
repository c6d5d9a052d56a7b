/*
 * Checks where a service key ends up, first with no secret service on the bus and then with a real
 * keyring daemon. Both tests write through KeychainSecretStore directly and then through
 * CaptionServiceSettings, which reports the place it chose in keyPlace(). Qt Test runs the private
 * slots in declaration order, and the fallback test depends on that: it must finish before the
 * other one starts the daemon that both would otherwise see.
 */
#include "Platform/Keychain/KeychainSecretStore.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/CaptionService/FileSecretStore.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/AppEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The round trip also stores this text with "-2" appended, so a search for the bare string finds
// either value.
const QString SecretKey = QStringLiteral("sk-keyring-51c0ffee99");

// Turns a store's callback into a return value by turning the event loop until the answer arrives.
// After 20 seconds without one, the caller gets an ordinary failed Answer with the error "no
// answer".
SecretStore::Answer run(const std::function<void(SecretStore::Completion)> &call)
{
    std::optional<SecretStore::Answer> answer;
    call([&answer](const SecretStore::Answer &a) { answer = a; });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 20000);
    return answer.value_or(SecretStore::Answer{false, {}, QStringLiteral("no answer")});
}
} // namespace

// The key in a real Secret Service: GNOME Keyring on a private session bus
// (the test runs under dbus-run-session) with a throwaway keyring; and, before
// it starts, the same bus with nobody answering, where the file takes the key.
class TestKeyring : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // Declared after m_home and so destroyed before it: the process is gone by the time the
    // temporary directory is deleted.
    QProcess m_daemon;

    QString dataHome() const { return m_home.filePath(QStringLiteral("data")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
        // Set before any store is built or the daemon is started, because child processes inherit
        // the environment as it is when they start.
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.filePath(QStringLiteral("run")).toUtf8());
        QDir().mkpath(m_home.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                         QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void cleanupTestCase()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
        }
    }

    void noSecretServiceMeansTheFile()
    {
        KeychainSecretStore keyring(QStringLiteral("Quillora"));
        const SecretStore::Answer written = run([&](auto done) { keyring.write(ServiceKeyStorage::KeyName, SecretKey, done); });
        QVERIFY(!written.ok);
        QVERIFY(!written.error.isEmpty());
        // Error texts can be shown or logged, so a failed write must not quote the key it was
        // given.
        QVERIFY(!written.error.contains(SecretKey));

        UserDefaultService prefs(m_home.filePath(QStringLiteral("fallback.conf")));
        FileSecretStore file(m_home.filePath(QStringLiteral("fallback-secrets")));
        CaptionServiceSettings settings(prefs, &keyring, file);
        QVERIFY(settings.setEndpoint(QStringLiteral("https://api.example.com/v1/chat/completions")));
        bool done = false;
        // done takes the value of ok, so the wait below needs a successful save; an answer of
        // false keeps it waiting until it times out.
        settings.setKey(SecretKey, [&done](bool ok, const QString &) { done = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(settings.keyPlace(), CaptionServiceSettings::KeyPlace::File);
        QVERIFY(QFileInfo::exists(file.pathOf(ServiceKeyStorage::KeyName)));
    }

    void roundTripThroughTheKeyring()
    {
        QVERIFY2(startKeyringDaemon(m_daemon), "gnome-keyring-daemon did not start (scripts/deps.sh installs it)");

        KeychainSecretStore keyring(QStringLiteral("Quillora"));
        // The daemon takes its name on the bus a moment after it starts.
        SecretStore::Answer written;
        // Each retry performs a whole new write, and written keeps the last answer. Attempts made
        // before the daemon owns its bus name fail and are simply repeated.
        QTRY_VERIFY_WITH_TIMEOUT(
            (written = run([&](auto done) { keyring.write(ServiceKeyStorage::KeyName, SecretKey, done); })).ok, 20000);
        const SecretStore::Answer read = run([&](auto done) { keyring.read(ServiceKeyStorage::KeyName, done); });
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.value, SecretKey);

        // Through the settings: kept in the keyring, no file copy, read back by a new run.
        UserDefaultService prefs(m_home.filePath(QStringLiteral("keyring.conf")));
        FileSecretStore file(m_home.filePath(QStringLiteral("keyring-secrets")));
        {
            CaptionServiceSettings settings(prefs, &keyring, file);
            QVERIFY(settings.setEndpoint(QStringLiteral("https://api.example.com/v1/chat/completions")));
            bool done = false;
            // The suffix makes this value differ from the one written directly above, so the later
            // comparison cannot pass on that earlier key.
            settings.setKey(SecretKey + QStringLiteral("-2"), [&done](bool ok, const QString &) { done = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
            QCOMPARE(settings.keyPlace(), CaptionServiceSettings::KeyPlace::Keyring);
            QVERIFY(!QFileInfo::exists(file.pathOf(ServiceKeyStorage::KeyName)));
        }
        {
            // A second object over the same prefs and stores stands for the next start of the app:
            // it has only what was persisted, and load() delivers the key later, hence the wait.
            CaptionServiceSettings settings(prefs, &keyring, file);
            settings.load();
            QTRY_VERIFY_WITH_TIMEOUT(settings.isKeyLoaded(), 20000);
            QCOMPARE(settings.key(), SecretKey + QStringLiteral("-2"));
            QCOMPARE(settings.keyPlace(), CaptionServiceSettings::KeyPlace::Keyring);
        }

        // The keyring's own file holds it encrypted; no file of ours holds it at all.
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // Runs while the key is still stored; after the removal below there would be nothing left
        // to find.
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("fallback-secrets")))
                continue; // the first test's file, on purpose
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                QVERIFY2(!f.readAll().contains(SecretKey.toUtf8()), qPrintable(path));
        }

        const SecretStore::Answer removed = run([&](auto done) { keyring.remove(ServiceKeyStorage::KeyName, done); });
        QVERIFY(removed.ok);
        const SecretStore::Answer gone = run([&](auto done) { keyring.read(ServiceKeyStorage::KeyName, done); });
        // Reading an absent key counts as success with an empty value, so callers can tell "no
        // key" from a store that failed.
        QVERIFY(gone.ok);
        QCOMPARE(gone.value, QString());
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
