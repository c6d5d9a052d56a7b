// The client against a real web server: nginx serves the document with ETags
// and nchan carries the change notifications as Server-Sent Events.
#include "ClientTesting.h"
#include "NginxServer.h"

#include "Services/RemoteConfig/Client/RemoteConfigClientImpl.h"
#include "Services/RemoteConfig/RemoteConfigManagerImpl.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestData.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace ClientTesting;

namespace {
// Takes the entries of the stored complete.json, sets one of them and wraps the result again with
// document(). Since insert() replaces an existing entry, two calls with the same key and different
// values give documents that differ in that entry only.
QByteArray completeDocumentWith(const QString &key, const QString &value)
{
    QFile file(testDataPath(QStringLiteral("config/complete.json")));
    file.open(QIODevice::ReadOnly);
    QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("entries")).toObject();
    entries.insert(key, value);
    return document(entries);
}

// The access log lines of document requests.
QStringList documentRequests(const NginxServer &nginx)
{
    // The spaces around the path make it match as a whole field of the log line, so stream
    // requests to /sub are not counted.
    return nginx.accessLog().filter(QStringLiteral(" /config.json "));
}
} // namespace

// Tests drive a client against a real server and check both sides: the values the client returns,
// and the access log, which shows whether a request was really sent or the cache answered. Cache
// expiry is tested by moving m_now instead of waiting.
class TestRemoteConfigClientNginx : public QObject
{
    Q_OBJECT

    std::unique_ptr<NginxServer> m_nginx;
    QNetworkAccessManager m_network;
    std::unique_ptr<QTemporaryDir> m_storage;
    // The clients' clock, in seconds. It is not reset between tests, which only ever add to it;
    // each test starts with an empty storage folder, so only the differences matter.
    qint64 m_now = 1'800'000'000;

    RemoteConfigClientOptions options(bool withStream = false)
    {
        RemoteConfigClientOptions o;
        o.source = m_nginx->url(QStringLiteral("/config.json"));
        if (withStream)
            o.stream = m_nginx->url(QStringLiteral("/sub"));
        o.storageFolder = m_storage->path();
        // Reads m_now at each call, so a test can move the time after the client is built.
        o.clock = [this] { return m_now; };
        // Small delays keep a reconnection well inside the 10 s that the tests wait for one.
        o.streamOptions.reconnectInitialMs = 50;
        o.streamOptions.reconnectMaxMs = 400;
        return o;
    }

    // Polls the server until exactly this many subscribers are connected, and gives false after 10
    // s. Tests call it before publishing, so that the message meets an open stream.
    bool waitForSubscribers(int count)
    {
        return QTest::qWaitFor([&] { return m_nginx->subscriberCount(m_network) == count; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = NginxServer::unavailableReason();
        // A skip here skips every test of the class, so a machine that cannot run nginx reports a
        // skip and not a row of failures.
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        // As the app's shared manager: a stalled transfer ends after 60 s.
        m_network.setTransferTimeout(60000);
    }

    // Runs before each test and each data row. The new server and folder let a test count log
    // lines from zero and start without cached values.
    void init()
    {
        m_nginx = std::make_unique<NginxServer>();
        m_storage = std::make_unique<QTemporaryDir>();
        m_nginx->writeDocument(QStringLiteral("config.json"),
                               document({{QStringLiteral("greeting"), QStringLiteral("hello")},
                                         {QStringLiteral("enabled"), QStringLiteral("true")}}));
        QString error;
        QVERIFY2(m_nginx->start(&error), qPrintable(error));
    }

    // Runs after failed tests too. The clients are locals of the test functions, so they are gone
    // before their server is.
    void cleanup() { m_nginx.reset(); }

    void firstFetchIsInvisibleUntilActivated()
    {
        RemoteConfigClientImpl client(m_network, options());
        // fetchNow() returns the error if there was one, so nullopt means success.
        QCOMPARE(fetchNow(client), std::nullopt);
        const QStringList log = documentRequests(*m_nginx);
        QCOMPARE(log.size(), 1);
        // Nothing follows inm= because a first request has no stored ETag to send.
        QVERIFY2(log[0].startsWith(QStringLiteral("GET /config.json 200 inm= etag=\"")), qPrintable(log[0]));

        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QString());
        QCOMPARE(client.boolValue(QStringLiteral("enabled")), false);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("hello"));
        QCOMPARE(client.boolValue(QStringLiteral("enabled")), true);
    }

    // Walks the 1800 s expiration from both sides. With the first fetch at T, T+1799 sends
    // nothing, T+1800 sends a conditional request, and T+3599 is quiet again because the 304 at
    // T+1800 restarted the period.
    void cachedValuesSpareRequestsAndSurviveARestart()
    {
        {
            RemoteConfigClientImpl client(m_network, options());
            QCOMPARE(fetchNow(client), std::nullopt);
            activateNow(client);
        }
        const QStringList first = documentRequests(*m_nginx);
        QCOMPARE(first.size(), 1);
        // Everything after the first " etag=" up to the line's end, to be compared with what the
        // client sends back later.
        const QString etag = first[0].section(QStringLiteral(" etag="), 1); // with its quotes, as sent

        // A new instance on the same folder: the last active values at once, and
        // within the expiration no request at all.
        m_now += 1799;
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("hello"));
        QCOMPARE(fetchNow(client), std::nullopt);
        QCOMPARE(documentRequests(*m_nginx).size(), 1);

        // Past it: a conditional request carrying the stored ETag verbatim, answered 304.
        m_now += 1;
        QCOMPARE(fetchNow(client), std::nullopt);
        const QStringList log = documentRequests(*m_nginx);
        QCOMPARE(log.size(), 2);
        // Both %1 are replaced by the same ETag: the one the client sent and the one nginx
        // answered with.
        QCOMPARE(log[1], QStringLiteral("GET /config.json 304 inm=%1 etag=%1").arg(etag));
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("hello"));

        // The 304 renewed the fetch time: another 1800 s without a request.
        m_now += 1799;
        QCOMPARE(fetchNow(client), std::nullopt);
        QCOMPARE(documentRequests(*m_nginx).size(), 2);
    }

    void changedDocumentReplacesTheValues()
    {
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        m_nginx->writeDocument(QStringLiteral("config.json"),
                               document({{QStringLiteral("greeting"), QStringLiteral("hi again")}}));
        m_now += 1800;
        QCOMPARE(fetchNow(client), std::nullopt);
        // The quote after inm= shows that the old ETag was sent; the answer is 200 and not 304
        // because the document has changed.
        QVERIFY(documentRequests(*m_nginx).last().startsWith(QStringLiteral("GET /config.json 200 inm=\"")));
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("hello")); // until activated
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("hi again"));
        QCOMPARE(client.boolValue(QStringLiteral("enabled")), false); // gone from the new document
    }

    void badAnswersFailAndKeepTheFetchedValues_data()
    {
        QTest::addColumn<QByteArray>("served"); // empty: the document is removed (404)
        QTest::newRow("not JSON") << QByteArray("<html>Bad gateway</html>");
        QTest::newRow("entries an array") << QByteArray(R"({"entries":["a"]})");
        // The valid greeting "x" must not get through either: one bad value rejects the whole
        // document.
        QTest::newRow("a value not a string") << QByteArray(R"({"entries":{"greeting":"x","count":3}})");
        // Well-formed JSON, so only its size can fail it: 1048576 bytes of padding plus 22 of
        // wrapping.
        QTest::newRow("over 1 MiB") << QByteArray("{\"entries\":{\"pad\":\"") + QByteArray(1024 * 1024, 'x') + "\"}}";
        QTest::newRow("404") << QByteArray();
    }

    // The good values are fetched but not yet activated when the bad answer arrives. Activating
    // afterwards shows that the failure left them untouched.
    void badAnswersFailAndKeepTheFetchedValues()
    {
        QFETCH(QByteArray, served);
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(fetchNow(client), std::nullopt);
        if (served.isEmpty())
            QFile::remove(m_nginx->documentPath(QStringLiteral("config.json")));
        else
            m_nginx->writeDocument(QStringLiteral("config.json"), served);
        m_now += 1800;
        QVERIFY(fetchNow(client).has_value());
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("hello"));
        // A failed fetch does not count: the next one asks again.
        QCOMPARE(fetchNow(client).has_value(), true);
        // The good fetch, the bad one and its repetition, which went out although the clock had
        // not moved.
        QCOMPARE(documentRequests(*m_nginx).size(), 3);
    }

    void documentAtTheSizeCapIsAccepted()
    {
        const QByteArray head = "{\"entries\":{\"pad\":\"";
        const QByteArray tail = "\"}}";
        // The wrapping takes 19 + 3 bytes, so 1048554 bytes of padding bring the document to
        // exactly 1048576, the largest size accepted.
        m_nginx->writeDocument(QStringLiteral("config.json"),
                               head + QByteArray(1024 * 1024 - head.size() - tail.size(), 'x') + tail);
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("pad")).size(), 1024 * 1024 - head.size() - tail.size());
    }

    // Follows one change the whole way: document rewritten, message published, client notified
    // through its stream, document fetched again, new value in the manager's publisher.
    void publishReachesTheManagersRelays()
    {
        m_nginx->writeDocument(QStringLiteral("config.json"), completeDocumentWith(QStringLiteral("server_model"),
                                                                                   QStringLiteral("model-one")));
        QTemporaryDir settings;
        UserDefaultService store(settings.filePath(QStringLiteral("prefs")));
        store.isFirstLaunch.set(false); // realtime updates are for launches after the first
        // Installed before the client and the manager exist, so it also catches what they print
        // while starting.
        ConsoleSpy console;
        RemoteConfigClientImpl client(m_network, options(true));
        // Declared after the store and the client it is given, so it is destroyed before them.
        RemoteConfigManagerImpl manager(store, client);
        QTRY_COMPARE_WITH_TIMEOUT(manager.didGetConfigPublisher().value(), true, 10000);
        QCOMPARE(manager.serverModelPublisher().value(), QStringLiteral("model-one"));
        QVERIFY(waitForSubscribers(1));

        m_nginx->writeDocument(QStringLiteral("config.json"), completeDocumentWith(QStringLiteral("server_model"),
                                                                                   QStringLiteral("model-two")));
        // nchan answers 201 when a subscriber is connected and 202 when there is none, so this
        // also confirms that the stream is open.
        QCOMPARE(m_nginx->publish(m_network, "changed"), 201);
        // The clock stands still: the update fetched past the 1800 s cache.
        QTRY_COMPARE_WITH_TIMEOUT(manager.serverModelPublisher().value(), QStringLiteral("model-two"), 10000);
        QCOMPARE(console.lines().count(QStringLiteral("RC REALTIME")), 1);
        // One request at startup and one for the message; opening the stream caused no further
        // one.
        QCOMPARE(documentRequests(*m_nginx).size(), 2);
    }

    // The client keeps the address it was given at the start, so the server has to come back under
    // the same one.
    void streamReconnectsAfterTheServerRestarts()
    {
        RemoteConfigClientImpl client(m_network, options(true));
        QCOMPARE(fetchNow(client), std::nullopt);
        int updates = 0;
        // Counts updates only; errors reported while the server is down are left out.
        client.addOnConfigUpdateListener([&](const std::optional<Error> &error) {
            if (!error)
                ++updates;
        });
        QVERIFY(waitForSubscribers(1));

        m_nginx->stop();
        QString error;
        QVERIFY2(m_nginx->start(&error), qPrintable(error));
        QVERIFY(waitForSubscribers(1));
        // Changes made while the stream was down are caught up on reconnecting.
        QTRY_COMPARE_WITH_TIMEOUT(updates, 1, 10000);

        // Written only after the catch-up update has been counted, so the second update can only
        // come from this message.
        m_nginx->writeDocument(QStringLiteral("config.json"),
                               document({{QStringLiteral("greeting"), QStringLiteral("after restart")}}));
        QCOMPARE(m_nginx->publish(m_network, "changed"), 201);
        QTRY_COMPARE_WITH_TIMEOUT(updates, 2, 10000);
        // No fetchNow() is needed: the update had already fetched the new document.
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("after restart"));
    }

    // The short timeout belongs to the client's manager alone. Subscriber checks and publishing go
    // through m_network and are not hurried by it.
    void quietStreamOutlivesTheManagersTransferTimeout()
    {
        QNetworkAccessManager impatient;
        impatient.setTransferTimeout(200);
        auto o = options(true);
        RemoteConfigClientImpl client(impatient, o);
        int updates = 0;
        // Counts errors as well, so a stream that broke and was reported would show up here.
        client.addOnConfigUpdateListener([&](const std::optional<Error> &) { ++updates; });
        QVERIFY(waitForSubscribers(1));
        QTest::qWait(1000); // five of the manager's timeouts without a byte on the stream
        // nginx logs a stream request only when it ends.
        QCOMPARE(m_nginx->accessLog().filter(QStringLiteral(" /sub ")), QStringList());
        QCOMPARE(m_nginx->publish(m_network, "changed"), 201);
        QTRY_COMPARE_WITH_TIMEOUT(updates, 1, 10000);
        // Still no ended stream request, so the message came over the first connection and not
        // over a quiet reconnection.
        QCOMPARE(m_nginx->accessLog().filter(QStringLiteral(" /sub ")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRemoteConfigClientNginx)
#include "tst_remoteconfigclient_nginx.moc"
