#include "Bases/Reactive/Scheduler.h"
#include "Services/RemoteConfig/RemoteConfigManagerImpl.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/FakeRemoteConfigClient.h"
#include "Support/TestData.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
FakeRemoteConfigClient::Entries completeEntries()
{
    return FakeRemoteConfigClient::entriesFromFile(testDataPath(QStringLiteral("config/complete.json")));
}

// Counts how often each relay delivers after the replay on subscription.
struct RelayCounter
{
    explicit RelayCounter(RemoteConfigManager &m)
    {
        watch(m.apiKeyPublisher(), QStringLiteral("apiKey"));
        watch(m.apiEndpointPublisher(), QStringLiteral("apiEndpoint"));
        watch(m.isUsingLocalKeyPublisher(), QStringLiteral("isUsingLocalKey"));
        watch(m.promptConfigPulisher(), QStringLiteral("promptConfig"));
        watch(m.limitConfigPublisher(), QStringLiteral("limitConfig"));
        watch(m.writingOptionPublisher(), QStringLiteral("writingOption"));
        watch(m.serverModelPublisher(), QStringLiteral("serverModel"));
        watch(m.countryListPublisher(), QStringLiteral("countryList"));
        watch(m.ratingConfigPublisher(), QStringLiteral("ratingConfig"));
        watch(m.obConfigPublisher(), QStringLiteral("obConfig"));
        watch(m.usageConfigPublisher(), QStringLiteral("usageConfig"));
        watch(m.networkLimitsPublisher(), QStringLiteral("networkLimits"));
    }
    template <typename T>
    void watch(ValueRelay<T> &relay, const QString &name)
    {
        counts[name] = -1; // the replay on subscription is not a change
        relay.subscribe([this, name](const T &) { ++counts[name]; }).disposed(bag);
    }
    QMap<QString, int> counts;
    DisposeBag bag;
};
} // namespace

class TestRemoteConfigManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    std::unique_ptr<UserDefaultService> m_store;

    // A read needs the fetch and the activation to answer: two trips through the event loop.
    static void settle() { QTest::qWait(0), QCoreApplication::processEvents(), QCoreApplication::processEvents(); }

private Q_SLOTS:
    void init() { m_store = std::make_unique<UserDefaultService>(m_dir.filePath(QString::number(++m_n))); }

    void relaysStartAtTheirInitialValues()
    {
        FakeRemoteConfigClient client;
        client.fetchError = Error{QStringLiteral("net"), 1, QStringLiteral("offline")};
        RemoteConfigManagerImpl manager(*m_store, client);
        settle();
        QCOMPARE(manager.apiKeyPublisher().value(), QString());
        QCOMPARE(manager.isUsingLocalKeyPublisher().value(), false);
        QCOMPARE(manager.promptConfigPulisher().value(), PromptConfigModel{});
        QCOMPARE(manager.limitConfigPublisher().value(), LimitConfigModel{});
        QCOMPARE(manager.ratingConfigPublisher().value(), RatingPopupModel{});
        QVERIFY(manager.writingOptionPublisher().value().isEmpty());
        QVERIFY(manager.countryListPublisher().value().isEmpty());
        QCOMPARE(manager.usageConfigPublisher().value().daily_limit, 0);
        QCOMPARE(manager.obConfigPublisher().value().version, QString());
        QCOMPARE(manager.didGetConfigPublisher().value(), false);
    }

    void completeConfigurationPublishesEverythingInOrder()
    {
        FakeRemoteConfigClient client(completeEntries());
        ConsoleSpy console;
        RemoteConfigManagerImpl manager(*m_store, client);
        RelayCounter counter(manager);
        QSignalSpy none(&client, &QObject::destroyed);
        QCOMPARE(client.minimumFetchInterval, 0);
        QCOMPARE(client.lastExpiration, 1800);
        QCOMPARE(manager.didGetConfigPublisher().value(), false); // nothing before the answers
        settle();

        QTRY_COMPARE(manager.didGetConfigPublisher().value(), true);
        for (auto it = counter.counts.cbegin(); it != counter.counts.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));

        const QStringList lines = console.lines();
        const QStringList prefixes{"RC FETCH", "RC API CONFIG 1: ", "RC API CONFIG 2: ", "RC API CONFIG 3: ",
                                   "RC CONFIG 1: ", "RC CONFIG 2: ", "RC CONFIG 3: ", "RC CONFIG 4: ",
                                   "RC CONFIG 5: ", "RC CONFIG 6: ", "RC MONETIZATION 2: ", "RC MONETIZATION 4: ",
                                   "RC CONFIG 7: ", "RC LOAD DONE!!!"};
        QCOMPARE(lines.size(), prefixes.size());
        for (int i = 0; i < prefixes.size(); ++i)
            QVERIFY2(lines[i].startsWith(prefixes[i]), qPrintable(lines[i]));

        // The key never reaches the console; its length does.
        QCOMPARE(lines[1], QStringLiteral("RC API CONFIG 1: <redacted, 18 characters>"));
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("sk-test-0123456789")));
        QCOMPARE(lines[2], QStringLiteral("RC API CONFIG 2: http://127.0.0.1:9/v1/chat/completions"));
        QCOMPARE(lines[3], QStringLiteral("RC API CONFIG 3: false"));
        QCOMPARE(lines[5], QStringLiteral("RC CONFIG 2: LimitConfigModel(canvasLimit: 280, imageLimitPremium: 5, "
                                          "maxHeight: 1568, maxWidth: 1568)"));
        QCOMPARE(lines[7], QStringLiteral("RC CONFIG 4: test-vision-model"));
        QCOMPARE(lines[8], QStringLiteral("RC CONFIG 5: 3"));
        QCOMPARE(lines[10], QStringLiteral("RC MONETIZATION 2: OnboardingVersion(version: \"onboarding_v1\")"));
        QCOMPARE(lines[11], QStringLiteral("RC MONETIZATION 4: UsageConfigModel(daily_limit: 5)"));
        // No table of its own: the bundled one.
        QVERIFY2(lines[12].startsWith(QStringLiteral("RC CONFIG 7: [x 280, instagram 2200, threads 500,")), qPrintable(lines[12]));

        QCOMPARE(manager.apiKeyPublisher().value(), QStringLiteral("sk-test-0123456789"));
        QCOMPARE(manager.limitConfigPublisher().value(), (LimitConfigModel{280, 5, 1568, 1568}));
        QCOMPARE(manager.writingOptionPublisher().value().size(), 3);
        QCOMPARE(manager.writingOptionPublisher().value()[1].data[1].name, QStringLiteral("Funny"));
        QCOMPARE(manager.countryListPublisher().value()[2].flag, QStringLiteral("🇻🇳"));
        QCOMPARE(manager.ratingConfigPublisher().value(), (RatingPopupModel{{true}, {true, 5}}));
    }

    void endpointLineHidesCredentials_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("secret");
        QTest::newRow("plain") << "https://api.example.test/v1/chat/completions"
                               << "https://api.example.test/v1/chat/completions" << QString();
        QTest::newRow("api-key query") << "https://api.example.test/v1/chat?api-version=2024&api-key=s3cr3t-one"
                                       << "https://api.example.test/v1/chat?api-version=<redacted>&api-key=<redacted>"
                                       << "s3cr3t-one";
        QTest::newRow("key query") << "http://127.0.0.1:8080/v1?key=s3cr3t-two"
                                   << "http://127.0.0.1:8080/v1?key=<redacted>" << "s3cr3t-two";
        QTest::newRow("user and password") << "https://bob:s3cr3t-three@api.example.test:8443/v1"
                                           << "https://<redacted>@api.example.test:8443/v1" << "s3cr3t-three";
        QTest::newRow("user only") << "https://s3cr3t-four@api.example.test/" << "https://<redacted>@api.example.test/"
                                   << "s3cr3t-four";
        QTest::newRow("bare query word and fragment") << "https://h.test/v1?s3cr3t-five#s3cr3t-six"
                                                      << "https://h.test/v1?<redacted>#<redacted>" << "s3cr3t-five";
        QTest::newRow("not a URL") << "no scheme s3cr3t-seven" << "<redacted>" << "s3cr3t-seven";
        QTest::newRow("empty") << "" << "" << QString();
    }

    void endpointLineHidesCredentials()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, line);
        QFETCH(QString, secret);
        FakeRemoteConfigClient::Entries entries = completeEntries();
        entries[QStringLiteral("api_endpoint")] = endpoint;
        FakeRemoteConfigClient client(entries);
        ConsoleSpy console;
        RemoteConfigManagerImpl manager(*m_store, client);
        settle();
        QTRY_COMPARE(manager.didGetConfigPublisher().value(), true);
        QVERIFY2(console.lines().contains(QStringLiteral("RC API CONFIG 2: ") + line),
                 qPrintable(console.lines().join(QLatin1Char('\n'))));
        if (!secret.isEmpty())
            QVERIFY(!console.lines().join(QLatin1Char('\n')).contains(secret));
        QCOMPARE(manager.apiEndpointPublisher().value(), endpoint); // the service still gets it whole
    }

    void firstDecodingFailureEndsTheRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("lastLine"); // the last line printed before "Error: "
        QTest::newRow("limits missing a member")
            << "limit_configs" << R"({"canvasLimit":280,"imageLimitPremium":5,"maxHeight":1568})" << "RC CONFIG 1: ";
        QTest::newRow("limits absent") << "limit_configs" << QString() << "RC CONFIG 1: ";
        QTest::newRow("prompt not JSON") << "prompt_configs" << "systemt: hi" << "RC API CONFIG 3: ";
        QTest::newRow("option item without icon")
            << "writing_options" << R"([{"id":"a","name":"A","data":[{"id":"x","name":"X","description":"d"}]}])"
            << "RC CONFIG 2: ";
        QTest::newRow("countries an object") << "country_configs" << R"({"id":"us"})" << "RC CONFIG 4: ";
        QTest::newRow("rating count fractional")
            << "rating_config" << R"({"home":{"enable":true},"call_api":{"enable":true,"count":2.5}})"
            << "RC CONFIG 5: ";
        QTest::newRow("onboarding version a number") << "onboarding" << R"({"version":1})" << "RC CONFIG 6: ";
        QTest::newRow("usage limit null") << "usage_configs" << R"({"daily_limit":null})" << "RC MONETIZATION 2: ";
    }

    void firstDecodingFailureEndsTheRead()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, lastLine);
        auto entries = completeEntries();
        if (value.isNull())
            entries.remove(key);
        else
            entries[key] = value;
        FakeRemoteConfigClient client(entries);
        ConsoleSpy console;
        RemoteConfigManagerImpl manager(*m_store, client);
        RelayCounter counter(manager);
        settle();
        QTRY_VERIFY(!console.linesStartingWith(QStringLiteral("Error: ")).isEmpty());
        const QStringList lines = console.lines();
        QVERIFY(lines.last().startsWith(QStringLiteral("Error: ")));
        QVERIFY2(lines[lines.size() - 2].startsWith(lastLine), qPrintable(lines[lines.size() - 2]));
        QCOMPARE(manager.didGetConfigPublisher().value(), false);
        QVERIFY(!lines.contains(QStringLiteral("RC LOAD DONE!!!")));
        // Relays before the failure changed; the failed one and those after did not.
        QCOMPARE(counter.counts[QStringLiteral("apiKey")], 1);
        QCOMPARE(counter.counts[QStringLiteral("usageConfig")], 0);
        if (key == QLatin1String("limit_configs")) {
            QCOMPARE(counter.counts[QStringLiteral("promptConfig")], 1);
            QCOMPARE(counter.counts[QStringLiteral("limitConfig")], 0);
            QCOMPARE(counter.counts[QStringLiteral("writingOption")], 0);
        }
    }

    void plainValuesNeverFail()
    {
        auto entries = completeEntries();
        entries.remove(QStringLiteral("is_using_local_key"));
        entries.remove(QStringLiteral("api_key"));
        entries.remove(QStringLiteral("server_model"));
        FakeRemoteConfigClient client(entries);
        ConsoleSpy console;
        RemoteConfigManagerImpl manager(*m_store, client);
        settle();
        QTRY_COMPARE(manager.didGetConfigPublisher().value(), true);
        QCOMPARE(manager.isUsingLocalKeyPublisher().value(), false);
        QCOMPARE(manager.apiKeyPublisher().value(), QString());
        QVERIFY(console.lines().contains(QStringLiteral("RC API CONFIG 3: false")));
        QVERIFY(console.lines().contains(QStringLiteral("RC API CONFIG 1: <redacted, 0 characters>")));
    }

    void fetchOrActivationFailureIsSilent_data()
    {
        QTest::addColumn<bool>("failFetch");
        QTest::newRow("fetch") << true;
        QTest::newRow("activate") << false;
    }

    void fetchOrActivationFailureIsSilent()
    {
        QFETCH(bool, failFetch);
        FakeRemoteConfigClient client(completeEntries());
        (failFetch ? client.fetchError : client.activateError) = Error{QStringLiteral("x"), 2, QStringLiteral("down")};
        ConsoleSpy console;
        RemoteConfigManagerImpl manager(*m_store, client);
        settle();
        QTest::qWait(20);
        QCOMPARE(console.lines(), QStringList());
        QCOMPARE(manager.didGetConfigPublisher().value(), false);
        QCOMPARE(client.activateCalls, failFetch ? 0 : 1);
    }

    // The start does not wait for a source that fails or does not answer: the
    // stand-in set (kept from an earlier run, or the bundled defaults) is read
    // within the limit and the console names it; a source that answers later
    // is read over it.
    void theStartGoesOnWithoutTheSource_data()
    {
        QTest::addColumn<bool>("fails"); // else: silent
        QTest::newRow("fetch fails") << true;
        QTest::newRow("fetch does not answer") << false;
    }

    void theStartGoesOnWithoutTheSource()
    {
        QFETCH(bool, fails);
        FakeRemoteConfigClient::Entries fresh = completeEntries();
        fresh[QStringLiteral("server_model")] = QStringLiteral("fresh-model");
        FakeRemoteConfigClient client(fresh);
        FakeRemoteConfigClient::Entries kept = completeEntries();
        kept[QStringLiteral("server_model")] = QStringLiteral("kept-model");
        client.standIn = kept;
        client.standInName = QStringLiteral("cached, fetched 2026-01-02T03:04:05Z");
        if (fails)
            client.fetchError = Error{QStringLiteral("QNetworkReply"), 1, QStringLiteral("Connection refused")};
        else
            client.holdFetches = true;
        ManualScheduler scheduler;
        ConsoleSpy console;
        RemoteConfigManagerImpl manager(*m_store, client, &scheduler);
        settle();
        if (!fails) {
            QCOMPARE(manager.didGetConfigPublisher().value(), false);
            scheduler.advance(RemoteConfigManagerImpl::StartFetchLimitMs - 1);
            QCOMPARE(manager.didGetConfigPublisher().value(), false); // not before the limit
            scheduler.advance(1);
        }
        QTRY_COMPARE(manager.didGetConfigPublisher().value(), true);
        QCOMPARE(manager.serverModelPublisher().value(), QStringLiteral("kept-model"));
        QCOMPARE(console.lines().first(),
                 fails ? QStringLiteral("RC CONFIG SET: cached, fetched 2026-01-02T03:04:05Z (the source: Connection refused)")
                       : QStringLiteral("RC CONFIG SET: cached, fetched 2026-01-02T03:04:05Z (the source: no answer within 4 s)"));
        QVERIFY(console.lines().contains(QStringLiteral("RC LOAD DONE!!!")));
        scheduler.advance(60'000);
        QCOMPARE(client.standInCalls, 1);

        if (!fails) {
            // The source answers after all: its set replaces the stand-in.
            console.clear();
            client.releaseFetches();
            QTRY_COMPARE(manager.serverModelPublisher().value(), QStringLiteral("fresh-model"));
            QCOMPARE(console.lines().first(), QStringLiteral("RC FETCH"));
        }
    }

    // Nothing to stand on (no kept set, no bundled defaults): the start keeps
    // waiting for the source, silently, as before.
    void withoutAStandInTheStartWaits()
    {
        FakeRemoteConfigClient client(completeEntries());
        client.holdFetches = true;
        ManualScheduler scheduler;
        ConsoleSpy console;
        RemoteConfigManagerImpl manager(*m_store, client, &scheduler);
        scheduler.advance(60'000);
        settle();
        QCOMPARE(manager.didGetConfigPublisher().value(), false);
        QCOMPARE(console.lines(), QStringList());
        client.releaseFetches();
        QTRY_COMPARE(manager.didGetConfigPublisher().value(), true);
    }

    void reviewCounterIsSeededOnce()
    {
        auto entries = completeEntries();
        m_store->isFirstLaunch.set(false); // so realtime updates re-read
        FakeRemoteConfigClient client(entries);
        RemoteConfigManagerImpl manager(*m_store, client);
        settle();
        QTRY_COMPARE(m_store->ratingConfig.get(), (RatingModel{true, false, 5}));

        entries[QStringLiteral("rating_config")] = QStringLiteral(R"({"home":{"enable":true},"call_api":{"enable":true,"count":9}})");
        client.pushUpdate(entries);
        QTRY_COMPARE(manager.ratingConfigPublisher().value().call_api.count, 9);
        QCOMPARE(m_store->ratingConfig.get(), (RatingModel{true, false, 5}));
    }

    void realtimeUpdatesOnlyAfterTheFirstLaunch()
    {
        {
            FakeRemoteConfigClient client(completeEntries());
            RemoteConfigManagerImpl manager(*m_store, client); // isFirstLaunch is still true
            settle();
            QVERIFY(client.listeners.isEmpty());
        }
        m_store->isFirstLaunch.set(false);
        auto entries = completeEntries();
        FakeRemoteConfigClient client(entries);
        RemoteConfigManagerImpl manager(*m_store, client);
        settle();
        QTRY_COMPARE(manager.didGetConfigPublisher().value(), true);
        QCOMPARE(client.listeners.size(), 1);

        int doneCount = 0;
        DisposeBag bag;
        manager.didGetConfigPublisher().subscribe([&](bool v) { doneCount += v ? 1 : 0; }).disposed(bag);
        ConsoleSpy console;
        entries[QStringLiteral("server_model")] = QStringLiteral("next-model");
        client.pushUpdate(entries, Error{QStringLiteral("x"), 3, QStringLiteral("stream broke")}); // ignored
        client.pushUpdate(entries);
        QTRY_COMPARE(manager.serverModelPublisher().value(), QStringLiteral("next-model"));
        QCOMPARE(console.lines().first(), QStringLiteral("RC REALTIME"));
        QCOMPARE(console.lines().count(QStringLiteral("RC REALTIME")), 1);
        QCOMPARE(doneCount, 2); // replayed true, then true again after the re-read
    }
};

QTEST_GUILESS_MAIN(TestRemoteConfigManager)
#include "tst_remoteconfigmanager.moc"
