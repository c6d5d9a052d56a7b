// The user's key belongs to the address it was entered for, and a keyring
// that fails never brings an older key back.

#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/ServiceRequest.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/FakeSecretStore.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"
#include "Views/Service/CaptionServiceViewController.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString UserKey = QStringLiteral("sk-user-bound-4e1d2c");
const QString OldKey = QStringLiteral("sk-user-older-77aa01");
const QString ConfigKey = QStringLiteral("sk-config-bound-0c3b");
const QString Endpoint = QStringLiteral("https://api.example.com/v1/chat/completions");
const QString Name = ServiceKeyStorage::KeyName;

bool sendOne(APIClient &client)
{
    bool done = false;
    client.sendChatRequest({ContentItem::text(QStringLiteral("hi"))},
                           [&done](const std::optional<QString> &, const std::optional<Error> &) { done = true; });
    return QTest::qWaitFor([&done] { return done; }, 10000);
}

bool anyHeaderHolds(const LocalChatServer &server, const QString &secret)
{
    for (const RecordedChatRequest &request : server.requests()) {
        for (const auto &header : request.headers) {
            if (header.second.contains(secret.toUtf8()))
                return true;
        }
    }
    return false;
}

// A key store of its own: preferences, a keyring and a file, all in memory
// but the preferences; "restart" builds new settings on the same three.
struct KeyFixture
{
    QTemporaryDir dir;
    UserDefaultService prefs{dir.filePath(QStringLiteral("preferences.conf"))};
    FakeSecretStore keyring;
    FakeSecretStore file;
    std::unique_ptr<CaptionServiceSettings> settings;

    KeyFixture() { restart(); }
    void restart() { settings = std::make_unique<CaptionServiceSettings>(prefs, &keyring, file); }
    // The key a new run reads back.
    QString keyAfterRestart()
    {
        restart();
        settings->load();
        (void)QTest::qWaitFor([this] { return settings->isKeyLoaded(); }, 5000);
        return settings->key();
    }
    // setKey to its end: (saved somewhere, what it said).
    std::pair<bool, QString> setKey(const QString &key)
    {
        std::optional<std::pair<bool, QString>> answer;
        settings->setKey(key, [&answer](bool ok, const QString &error) { answer = {ok, error}; });
        (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
        return answer.value_or(std::pair<bool, QString>{false, QStringLiteral("no answer")});
    }
};
} // namespace

class TestKeyBinding : public QObject
{
    Q_OBJECT

    LocalChatServer m_first;  // the address the key was entered for
    LocalChatServer m_second; // the address the endpoint moves to
    LocalChatServer m_config; // the configuration's service
    std::unique_ptr<TestApp> m_app;

    CaptionServiceSettings &settings() { return m_app->services->captionService(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_first.start());
        QVERIFY(m_second.start());
        QVERIFY(m_config.start());
    }

    void init()
    {
        m_first.reset();
        m_second.reset();
        m_config.reset();
        auto entries = TestApp::completeConfig();
        entries[QStringLiteral("api_endpoint")] = m_config.url().toString();
        entries[QStringLiteral("api_key")] = ConfigKey;
        m_app = std::make_unique<TestApp>(entries);
        ConsoleSpy quiet;
        QVERIFY(m_app->waitForConfig());
    }

    void cleanup() { m_app.reset(); }

    void originOfAnEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("origin");
        QTest::newRow("path dropped") << "https://api.example.com/v1/chat/completions" << "https://api.example.com";
        QTest::newRow("port kept") << "http://127.0.0.1:8080/v1" << "http://127.0.0.1:8080";
        QTest::newRow("default port dropped") << "https://API.Example.com:443/v1" << "https://api.example.com";
        QTest::newRow("user info dropped") << "https://me:pw@api.example.com/v1" << "https://api.example.com";
        QTest::newRow("no address") << "" << "";
    }

    void originOfAnEndpoint()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, origin);
        QCOMPARE(ServiceRequest::origin(QUrl(endpoint)), origin);
    }

    // Whatever the user does on the service screen to leave the first server,
    // it never receives the key again, not even after a restart; the new
    // address gets it only when the user keeps it for that address.
    void theFirstServerNeverSeesTheKeyAgain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("secondGetsTheKey");
        QTest::newRow("change endpoint, leave unanswered") << "change" << false;
        QTest::newRow("change endpoint, clear key") << "change-clear" << false;
        QTest::newRow("change endpoint, keep key") << "change-keep" << true;
        QTest::newRow("clear endpoint") << "clear" << false;
        QTest::newRow("use the app's service") << "app" << false;
    }

    void theFirstServerNeverSeesTheKeyAgain()
    {
        QFETCH(QString, action);
        QFETCH(bool, secondGetsTheKey);
        {
            CaptionServiceViewController screen(*m_app->services);
            screen.endpointEdited(m_first.url().toString());
            screen.keyEdited(UserKey);
            QVERIFY(screen.commitEndpoint());
            screen.commitKey();
            QTRY_COMPARE(settings().keyPlace(), CaptionServiceSettings::KeyPlace::File);
            QVERIFY(sendOne(m_app->services->apiClient()));
            QCOMPARE(m_first.requests().constLast().header("Authorization"), "Bearer " + UserKey.toUtf8());

            if (action.startsWith(QLatin1String("change"))) {
                screen.endpointEdited(m_second.url().toString());
                QVERIFY(screen.commitEndpoint());
                QVERIFY(settings().keyAwaitsDecision());
                QVERIFY(screen.keyQuestion().contains(ServiceRequest::origin(m_first.url())));
                QVERIFY(screen.keyQuestion().contains(ServiceRequest::origin(m_second.url())));
                // Asked, not yet answered: the key goes nowhere.
                QVERIFY(sendOne(m_app->services->apiClient()));
                QCOMPARE(m_second.requests().constLast().headerCount("Authorization"), 0);
                if (action == QLatin1String("change-keep"))
                    screen.keepKey();
                else if (action == QLatin1String("change-clear"))
                    screen.dropKey();
                screen.backTapped(); // unanswered: cleared
                m_app->scheduler.advance(1000);
                QVERIFY(screen.keyQuestion().isEmpty());
            } else if (action == QLatin1String("clear")) {
                screen.endpointEdited(QString());
                QVERIFY(screen.commitEndpoint());
                QCOMPARE(screen.key(), QString());
            } else {
                screen.useAppService();
            }
        }
        QVERIFY(sendOne(m_app->services->apiClient()));
        if (secondGetsTheKey)
            QCOMPARE(m_second.requests().constLast().header("Authorization"), "Bearer " + UserKey.toUtf8());
        else if (action.startsWith(QLatin1String("change")))
            QCOMPARE(m_second.requests().constLast().headerCount("Authorization"), 0);
        else // the app's service: the app's key, never the user's
            QCOMPARE(m_config.requests().constLast().header("Authorization"), "Bearer " + ConfigKey.toUtf8());
        QVERIFY(!anyHeaderHolds(m_config, UserKey));
        QVERIFY(!secondGetsTheKey || QFileInfo::exists(m_app->dir.filePath(QStringLiteral("data/secrets/") + Name)));
        if (!secondGetsTheKey)
            QTRY_VERIFY(!QFileInfo::exists(m_app->dir.filePath(QStringLiteral("data/secrets/") + Name)));

        // Back to the first server, in a new run: it gets no key of the user's.
        const int seen = m_first.requestCount();
        m_app->relaunch();
        QVERIFY(m_app->services->captionService().setEndpoint(m_first.url().toString()));
        QVERIFY(sendOne(m_app->services->apiClient()));
        QCOMPARE(m_first.requestCount(), seen + 1);
        QCOMPARE(m_first.requests().constLast().headerCount("Authorization"), 0);
        QCOMPARE(m_first.requests().size(), seen + 1);
        for (int i = 1; i < m_first.requests().size(); ++i)
            QVERIFY(!m_first.requests()[i].header("Authorization").contains(UserKey.toUtf8()));
        QVERIFY(!m_app->services->captionService().keyAwaitsDecision() || secondGetsTheKey);
    }

    // Without an address a key is not kept: it would go wherever the
    // configuration says, and the screen says why.
    void aKeyNeedsAnAddress()
    {
        CaptionServiceViewController screen(*m_app->services);
        screen.keyEdited(UserKey);
        screen.commitKey();
        QTRY_VERIFY(!screen.keyNote().isEmpty() && screen.keyNoteIsWarning());
        QVERIFY(screen.keyNote().contains(QStringLiteral("address")));
        QCOMPARE(settings().key(), QString());
        QVERIFY(sendOne(m_app->services->apiClient()));
        QCOMPARE(m_config.requests().constLast().header("Authorization"), "Bearer " + ConfigKey.toUtf8());
    }

    // A key stored before keys had an address: kept for the endpoint stored
    // with it, or, without one, removed from both places.
    void aKeyFromBeforeIsAdoptedOrRemoved_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("inKeyring");
        QTest::newRow("keyring, endpoint") << Endpoint << true;
        QTest::newRow("file, endpoint") << Endpoint << false;
        QTest::newRow("keyring, no endpoint") << QString() << true;
        QTest::newRow("file, no endpoint") << QString() << false;
    }

    void aKeyFromBeforeIsAdoptedOrRemoved()
    {
        QFETCH(QString, endpoint);
        QFETCH(bool, inKeyring);
        KeyFixture f;
        f.prefs.serviceEndpoint.set(endpoint);
        (inKeyring ? f.keyring : f.file).entries.insert(Name, UserKey);
        if (inKeyring)
            f.file.entries.insert(Name, OldKey); // left behind by an older version
        const QString loaded = f.keyAfterRestart();
        if (endpoint.isEmpty()) {
            QCOMPARE(loaded, QString());
            QTRY_VERIFY(f.keyring.entries.isEmpty() && f.file.entries.isEmpty());
            QCOMPARE(f.keyAfterRestart(), QString());
            return;
        }
        QCOMPARE(loaded, UserKey);
        QCOMPARE(f.settings->keyOrigin(), QStringLiteral("https://api.example.com"));
        QCOMPARE(f.settings->keyFor(Endpoint, ConfigKey), UserKey);
        QCOMPARE(f.settings->keyFor(QStringLiteral("https://other.example.com/v1"), ConfigKey), QString());
        QTRY_COMPARE(f.file.entries.contains(Name), !inKeyring);
        QCOMPARE(f.keyAfterRestart(), UserKey);
    }

    // A keyring that fails: the key goes to the file, the keyring's older key
    // is removed or the user is told it could not be, and no restart brings
    // the older key back.
    void aFailingKeyringNeverBringsAnOldKeyBack_data()
    {
        QTest::addColumn<QString>("writeError");  // the keyring's
        QTest::addColumn<QString>("removeError"); // the keyring's
        QTest::addColumn<QString>("fileError");   // the file's writes
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("keyring refuses the write")
            << "Access denied" << "" << "" << true
            << QStringList{"The keyring could not keep the key (Access denied)", "a file only you can read"};
        QTest::newRow("keyring refuses write and delete")
            << "Access denied" << "Locked collection" << "" << true
            << QStringList{"(Access denied)", "could not be removed from the keyring (Locked collection)"};
        QTest::newRow("keyring gone altogether")
            << "No keyring" << "No keyring" << "" << true
            << QStringList{"The keyring could not keep the key (No keyring)"};
        QTest::newRow("nowhere to keep it")
            << "Access denied" << "" << "Disk full" << false
            << QStringList{"could not be saved (keyring: Access denied; file: Disk full)", "until Quillora quits"};
    }

    void aFailingKeyringNeverBringsAnOldKeyBack()
    {
        QFETCH(QString, writeError);
        QFETCH(QString, removeError);
        QFETCH(QString, fileError);
        QFETCH(bool, saved);
        QFETCH(QStringList, said);
        KeyFixture f;
        QVERIFY(f.settings->setEndpoint(Endpoint));
        QCOMPARE(f.setKey(OldKey), (std::pair<bool, QString>{true, QString()}));
        QCOMPARE(f.keyring.entries.value(Name), OldKey);

        f.keyring.writeError = writeError;
        f.keyring.removeError = removeError;
        f.file.writeError = fileError;
        const auto [ok, message] = f.setKey(UserKey);
        QCOMPARE(ok, saved);
        for (const QString &part : said)
            QVERIFY2(message.contains(part), qPrintable(message));
        if (writeError == removeError) // the same fault is said once
            QCOMPARE(message.count(writeError), 1);
        QCOMPARE(f.settings->keyProblem(), message);
        QCOMPARE(f.settings->keyPlace(), saved ? CaptionServiceSettings::KeyPlace::File
                                               : CaptionServiceSettings::KeyPlace::None);
        QCOMPARE(f.settings->keyFor(Endpoint, ConfigKey), UserKey); // in use while the app runs
        QCOMPARE(f.keyring.entries.contains(Name), !removeError.isEmpty());
        QVERIFY(!message.contains(UserKey) && !message.contains(OldKey));

        // Never both places for the new key; the old one never comes back.
        QCOMPARE(f.keyAfterRestart(), saved ? UserKey : QString());
        QVERIFY(f.settings->keyProblem().isEmpty());

        // The keyring answers again: what it still held is removed at the next start.
        f.keyring.writeError.clear();
        f.keyring.removeError.clear();
        QCOMPARE(f.keyAfterRestart(), saved ? UserKey : QString());
        QTRY_VERIFY(!f.keyring.entries.contains(Name));
        QCOMPARE(f.keyAfterRestart(), saved ? UserKey : QString());
    }

    void aFailedRemovalIsSaidAndNothingComesBack()
    {
        KeyFixture f;
        QVERIFY(f.settings->setEndpoint(Endpoint));
        QCOMPARE(f.setKey(UserKey).first, true);
        f.keyring.removeError = QStringLiteral("Locked collection");
        std::optional<QString> answer;
        f.settings->clear([&answer](bool, const QString &error) { answer = error; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, QStringLiteral("The key could not be removed from the keyring (Locked collection)."));
        QCOMPARE(f.settings->keyProblem(), *answer);
        QCOMPARE(f.settings->key(), QString());
        QCOMPARE(f.keyring.entries.value(Name), UserKey); // still there…
        QVERIFY(f.settings->setEndpoint(Endpoint));
        QCOMPARE(f.keyAfterRestart(), QString()); // …but never read back
        f.keyring.removeError.clear();
        QCOMPARE(f.keyAfterRestart(), QString());
        QTRY_VERIFY(!f.keyring.entries.contains(Name));
    }

    void aKeyringThatCannotBeReadIsSaid()
    {
        KeyFixture f;
        QVERIFY(f.settings->setEndpoint(Endpoint));
        QCOMPARE(f.setKey(UserKey).first, true);
        f.file.entries.insert(Name, OldKey); // a stray copy: never read in its place
        f.keyring.readError = QStringLiteral("Collection is locked");
        QCOMPARE(f.keyAfterRestart(), QString());
        QCOMPARE(f.settings->keyProblem(), QStringLiteral("The keyring did not give the key (Collection is locked)."));
        f.keyring.readError.clear();
        QCOMPARE(f.keyAfterRestart(), UserKey);
    }

    // The service screen shows a keyring's fault with its reason.
    void theScreenSaysWhy()
    {
        QPointer<FakeSecretStore> fake;
        m_app->makeKeyring = [&fake]() -> std::unique_ptr<SecretStore> {
            auto keyring = std::make_unique<FakeSecretStore>();
            keyring->writeError = QStringLiteral("The name org.freedesktop.secrets was not provided");
            fake = keyring.get();
            return keyring;
        };
        m_app->relaunch();

        CaptionServiceViewController screen(*m_app->services);
        screen.endpointEdited(m_first.url().toString());
        screen.keyEdited(UserKey);
        screen.commitEndpoint();
        screen.commitKey();
        QTRY_VERIFY(screen.keyNoteIsWarning());
        QCOMPARE(screen.keyNote(), QStringLiteral("The keyring could not keep the key (The name org.freedesktop.secrets "
                                                  "was not provided): it is kept in a file only you can read."));
        QVERIFY(fake);
        QCOMPARE(fake->writes, 1);
    }
};

QTEST_MAIN(TestKeyBinding)
#include "tst_keybinding.moc"
