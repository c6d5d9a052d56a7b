// RemoteConfigClientImpl with local sources (file:), its cache and its
// persisted state; HTTP end to end lives in tst_remoteconfigclient_nginx.
#include "ClientTesting.h"
#include "LoopbackHttpServer.h"

#include "Services/RemoteConfig/Client/ConfigCache.h"
#include "Services/RemoteConfig/Client/RemoteConfigClientImpl.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace ClientTesting;

namespace {
// Texts of equal length, such as "one", "two" and "xyz", give documents of equal size, which
// rewriteUnnoticeably() requires.
QByteArray greeting(const QString &text)
{
    return document({{QStringLiteral("greeting"), text}});
}
} // namespace

// A restart of the app is played by a second client on the same storage folder: options() gives
// each client of a test the same one. Time is played by m_now, so expirations of half an hour pass
// without waiting.
class TestRemoteConfigClient : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Replaced by init() before each test, which also deletes the folder of the test before, with
    // its configuration and cache.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The time in seconds that the clients see. It is not reset between tests, which only add to
    // it; as each test starts with empty storage, only the differences matter.
    qint64 m_now = 1'800'000'000;

    [[nodiscard]] QString configPath() const { return m_dir->filePath(QStringLiteral("config.json")); }
    [[nodiscard]] QString storage() const { return m_dir->filePath(QStringLiteral("storage")); }

    RemoteConfigClientOptions options(const QUrl &source = {})
    {
        RemoteConfigClientOptions o;
        // An empty source means the test's own config.json, which lets data rows pass QUrl() for
        // the ordinary case.
        o.source = source.isEmpty() ? QUrl::fromLocalFile(configPath()) : source;
        o.storageFolder = storage();
        // Reads m_now at each call, so a test can move the time under a client that already
        // exists.
        o.clock = [this] { return m_now; };
        o.fileSettleMs = 20;
        return o;
    }

    // The file is closed on return, so the content is on disk before the next fetch looks at it.
    void writeConfig(const QByteArray &content)
    {
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Rewrites the file but leaves its modification time and size as they
    // were: only the cache expiration can tell that it must be read again.
    void rewriteUnnoticeably(const QByteArray &content)
    {
        // The time has to be taken before writeConfig() changes it. The size check guards the
        // tests themselves: with a text of another length the edit would be noticed and the
        // expiration would no longer be what is tested.
        const QDateTime modified = QFileInfo(configPath()).lastModified();
        QCOMPARE(QFileInfo(configPath()).size(), content.size());
        writeConfig(content);
        // Opened again after writeConfig() has closed it, because a later flush would move the
        // modification time once more.
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        writeConfig(greeting(QStringLiteral("one")));
    }

    void valuesPerKey_data()
    {
        QTest::addColumn<QString>("value"); // null: the key is absent
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("truth");
        // Seven-bit text would not show a wrong encoding. Here the 6 characters become 9 bytes, as
        // é takes two and the cup three.
        QTest::newRow("text") << "caf\u00e9 \u2615" << "caf\u00e9 \u2615" << false;
        QTest::newRow("true") << "true" << "true" << true;
        QTest::newRow("TRUE") << "TRUE" << "TRUE" << true;
        QTest::newRow("1") << "1" << "1" << true;
        QTest::newRow("yes") << "yes" << "yes" << true;
        QTest::newRow("false") << "false" << "false" << false;
        QTest::newRow("0") << "0" << "0" << false;
        QTest::newRow("empty") << "" << "" << false;
        // QString() is null while the "" of the row above is only empty. The two lead to different
        // documents but must read the same through the client.
        QTest::newRow("absent") << QString() << "" << false;
    }

    void valuesPerKey()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(bool, truth);
        // Keeps the document from being empty in the row where the key is absent.
        QJsonObject entries{{QStringLiteral("other"), QStringLiteral("x")}};
        if (!value.isNull())
            entries.insert(QStringLiteral("key"), value);
        writeConfig(document(entries));
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(fetchNow(client), std::nullopt);
        // Fetched values are not served until they are activated, so both steps are needed before
        // reading.
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("key")), text);
        QCOMPARE(client.boolValue(QStringLiteral("key")), truth);
        // The raw value is the UTF-8 form of the same text, and empty for an absent key.
        QCOMPARE(client.dataValue(QStringLiteral("key")), text.toUtf8());
    }

    void completionsComeLaterAndOncePerCall_data()
    {
        QTest::addColumn<QUrl>("source");
        QTest::addColumn<bool>("fails");
        QTest::newRow("file") << QUrl() << false;
        // Failures that could be known at once, like this one and the scheme below, are the
        // likeliest to call back too early.
        QTest::newRow("missing file") << QUrl(QStringLiteral("file:///nonexistent/quillora/config.json")) << true;
        QTest::newRow("unsupported scheme") << QUrl(QStringLiteral("ftp://127.0.0.1/config.json")) << true;
    }

    void completionsComeLaterAndOncePerCall()
    {
        QFETCH(QUrl, source);
        QFETCH(bool, fails);
        RemoteConfigClientImpl client(m_network, options(source));
        // One counter per call rather than a sum, so that one callback run twice cannot make up
        // for another that was dropped.
        QList<int> fetches(3, 0);
        QList<int> activations(2, 0);
        int errors = 0;
        for (int i = 0; i < 3; ++i)
            client.fetch(1800, [&, i](const std::optional<Error> &error) {
                ++fetches[i];
                errors += error ? 1 : 0;
            });
        for (int i = 0; i < 2; ++i)
            client.activate([&, i](const std::optional<Error> &) { ++activations[i]; });
        // No event has been processed since the calls, so zeros here prove that no completion runs
        // inside fetch() or activate() itself, even on failure.
        QCOMPARE(fetches, (QList<int>{0, 0, 0}));
        QCOMPARE(activations, (QList<int>{0, 0}));
        QTRY_COMPARE(fetches, (QList<int>{1, 1, 1}));
        QTRY_COMPARE(activations, (QList<int>{1, 1}));
        // Each of the overlapping fetches gets the error, not just the first.
        QCOMPARE(errors, fails ? 3 : 0);
        // The waits above end at the first match; this extra time lets a repeated completion show
        // up.
        QTest::qWait(50);
        QCOMPARE(fetches, (QList<int>{1, 1, 1}));
    }

    void cacheFollowsTheClockAndTheFileStamp()
    {
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(fetchNow(client), std::nullopt);
        // The file now says "two" under the old size and time, so whichever text is served tells
        // whether the file was read.
        rewriteUnnoticeably(greeting(QStringLiteral("two")));

        // The copy is 1799 seconds old against an expiration of 1800, so it is still fresh.
        m_now += 1799;
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("one")); // not read again

        // At exactly 1800 seconds the copy counts as expired, which fixes the boundary. This read
        // also restarts its age at zero.
        m_now += 1;
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("two"));

        // An edit that shows in the file's stamp makes the copy stale at once.
        writeConfig(greeting(QStringLiteral("three!")));
        // The copy is only one second old, so the expiration cannot be what causes this read.
        m_now += 1;
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("three!"));

        // Expiration 0 always reads; a minimum interval applies on top of it.
        rewriteUnnoticeably(greeting(QStringLiteral("four!!")));
        client.setMinimumFetchInterval(60);
        // The last read was 59 seconds ago, inside the minimum of 60, so even an expiration of 0
        // gets the copy.
        m_now += 59;
        QCOMPARE(fetchNow(client, 0), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("three!"));
        // The clock has not moved; lifting the minimum alone lets the next fetch through.
        client.setMinimumFetchInterval(0);
        QCOMPARE(fetchNow(client, 0), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("four!!"));
    }

    void stateSurvivesARestartReadableByTheOwnerOnly()
    {
        {
            RemoteConfigClientImpl client(m_network, options());
            QCOMPARE(fetchNow(client), std::nullopt);
            activateNow(client);
            writeConfig(greeting(QStringLiteral("two")));
            m_now += 10;
            // The copy is 10 seconds old, but the edit moved the file's stamp, so "two" is
            // fetched. It stays beside the active "one", giving the two stored sets different
            // contents. The end of the block destroys the client, as quitting would.
            QCOMPARE(fetchNow(client), std::nullopt); // fetched, not activated
        }
        // A third text that must never appear: it would show that the new client had read the file
        // instead of its stored copy.
        rewriteUnnoticeably(greeting(QStringLiteral("xyz")));
        RemoteConfigClientImpl client(m_network, options());
        // Read before any fetch or activation, so it can only come from storage.
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("one")); // the last active values
        // The copy is now 1000 seconds old, counted from a fetch made by the previous client, so
        // the fetch time must have been stored with it.
        m_now += 1000;
        QCOMPARE(fetchNow(client), std::nullopt); // fresh: the file is not read
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("two"));

        const QStringList files = QDir(storage()).entryList(QDir::Files);
        // One file for the fetched set and one for the active set; a leftover temporary file would
        // fail here.
        QCOMPARE(files.size(), 2);
        for (const QString &name : files) {
            // Read and write for group and others must be off; the execute bits are not looked at.
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                    | QFileDevice::ReadOther | QFileDevice::WriteOther;
            const QFileDevice::Permissions p = QFile::permissions(QDir(storage()).filePath(name));
            QVERIFY2(p & QFileDevice::ReadOwner, qPrintable(name));
            QVERIFY2(!(p & others), qPrintable(name));
        }
    }

    // What a start can go on with when its source does not answer: the set
    // an earlier run activated (with when it was fetched), else the bundled
    // defaults, in memory only; with neither, nothing.
    void standInSets()
    {
        const QUrl unreachable(QStringLiteral("http://127.0.0.1:9/config.json"));
        {
            RemoteConfigClientImpl client(m_network, options(unreachable));
            // The storage is still empty and nothing has been fetched, so only the bundled
            // document is left to stand in.
            QCOMPARE(client.activateStandIn(), QStringLiteral("bundled defaults"));
            QVERIFY(!client.stringValue(QStringLiteral("prompt_configs")).isEmpty()); // the app's own document
            // Saved as active, the defaults would look like a cached set to the next client, and
            // the block below could not come out empty.
            QVERIFY(!QFileInfo::exists(QDir(storage()).filePath(QStringLiteral("remote-config-active.json"))));
        }
        {
            RemoteConfigClientOptions none = options(unreachable);
            // Takes away the second choice as well; the storage still holds no activated set, so
            // the result is an empty name and no values.
            none.standIn = QUrl(QStringLiteral("qrc:/config/no-such-document.json"));
            RemoteConfigClientImpl client(m_network, none);
            QCOMPARE(client.activateStandIn(), QString());
            QCOMPARE(client.stringValue(QStringLiteral("greeting")), QString());
        }
        {
            // Needs a source that answers: activating what it fetched leaves a stored set for the
            // client below.
            RemoteConfigClientImpl client(m_network, options());
            QCOMPARE(fetchNow(client), std::nullopt);
            activateNow(client);
        }
        RemoteConfigClientImpl client(m_network, options());
        // The name carries the fetch time of the stored set. The clock has not moved since the
        // fetch, so m_now is that time.
        QCOMPARE(client.activateStandIn(),
                 QStringLiteral("cached, fetched %1")
                     .arg(QDateTime::fromSecsSinceEpoch(m_now, Qt::UTC).toString(Qt::ISODate)));
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("one"));
    }

    void cacheOfAnotherSourceIsIgnored()
    {
        {
            RemoteConfigClientImpl client(m_network, options());
            QCOMPARE(fetchNow(client), std::nullopt);
        }
        // Same size and modification time as the first file: only the source tells them apart.
        const QString otherPath = m_dir->filePath(QStringLiteral("other.json"));
        QFile other(otherPath);
        QVERIFY(other.open(QIODevice::ReadWrite));
        other.write(greeting(QStringLiteral("two")));
        // The bytes must be written out before the time is set, or the later write on close would
        // change it again.
        QVERIFY(other.flush());
        QVERIFY(other.setFileTime(QFileInfo(configPath()).lastModified(), QFileDevice::FileModificationTime));
        other.close();
        RemoteConfigClientImpl client(m_network, options(QUrl::fromLocalFile(otherPath)));
        // At one second old the first copy would pass as fresh, and "one" would come back if the
        // source were not compared.
        m_now += 1;
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("two"));
    }

    void bundledDocumentIsReadFreshEveryTime()
    {
        // What an earlier build of the app fetched from its bundled document,
        // a moment ago: well inside the cache expiration.
        const QUrl bundled(QStringLiteral("qrc:/config/default_config.json"));
        FetchedConfig stale;
        stale.source = bundled.toString();
        stale.fetchedAt = m_now - 60;
        stale.entries.insert(QStringLiteral("server_model"), QStringLiteral("from-an-older-build"));
        // Stored before the client is created, as an earlier run would have left it.
        QVERIFY(ConfigCache(storage()).saveFetched(stale));

        RemoteConfigClientImpl client(m_network, options(bundled));
        QCOMPARE(fetchNow(client, 1800), std::nullopt);
        activateNow(client);
        const QString model = client.stringValue(QStringLiteral("server_model"));
        // Needed first, because an empty value would also differ from the stale one.
        QVERIFY(!model.isEmpty());
        QCOMPARE_NE(model, QStringLiteral("from-an-older-build"));
    }

    // A second start that reads what the cache already holds leaves its files
    // alone, unless what it read renews them: a bundled document is always
    // read again (its fetch time never counts), a file only once it expired
    // (then its fetch time does).
    void cacheFilesAreWrittenOnlyWhenTheyChange_data()
    {
        QTest::addColumn<bool>("bundled");
        QTest::addColumn<QByteArray>("secondDocument");
        QTest::addColumn<bool>("fetchedRewritten");
        QTest::addColumn<bool>("activeRewritten");
        // The second document is left empty because a bundled one cannot be rewritten; the test
        // skips that step.
        QTest::newRow("bundled, as before") << true << QByteArray() << false << false;
        // The entries are the same, so only the renewed fetch time has to be saved, and the active
        // set has nothing new.
        QTest::newRow("file, as before, expired") << false << greeting(QStringLiteral("one")) << true << false;
        QTest::newRow("file, changed") << false << greeting(QStringLiteral("two")) << true << true;
    }

    void cacheFilesAreWrittenOnlyWhenTheyChange()
    {
        QFETCH(bool, bundled);
        QFETCH(QByteArray, secondDocument);
        QFETCH(bool, fetchedRewritten);
        QFETCH(bool, activeRewritten);
        // The empty URL makes options() fall back to the test's config.json.
        const QUrl source = bundled ? QUrl(QStringLiteral("qrc:/config/default_config.json")) : QUrl();
        {
            RemoteConfigClientImpl client(m_network, options(source));
            QCOMPARE(fetchNow(client), std::nullopt);
            activateNow(client);
        }
        const QString fetchedFile = QDir(storage()).filePath(QStringLiteral("remote-config-fetched.json"));
        const QString activeFile = QDir(storage()).filePath(QStringLiteral("remote-config-active.json"));
        const QDateTime longAgo(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // Both files are backdated, so a rewrite shows as a changed time without depending on how
        // fine the file system's clock is.
        for (const QString &path : {fetchedFile, activeFile}) {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        if (!bundled)
            writeConfig(secondDocument);

        m_now += 3600; // past the expiration
        RemoteConfigClientImpl client(m_network, options(source));
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        // Any time other than the backdated one means that the file was written by the second
        // client.
        QCOMPARE(QFileInfo(fetchedFile).lastModified() != longAgo, fetchedRewritten);
        QCOMPARE(QFileInfo(activeFile).lastModified() != longAgo, activeRewritten);

        // What the files hold is what the client holds: a third start sees it.
        RemoteConfigClientImpl third(m_network, options(source));
        QCOMPARE(third.stringValue(QStringLiteral("greeting")), client.stringValue(QStringLiteral("greeting")));
        // The comparison above would also hold for two empty strings; this makes sure that there
        // is a value.
        QVERIFY(!client.stringValue(bundled ? QStringLiteral("server_model") : QStringLiteral("greeting")).isEmpty());
    }

    void badFilesFailAndKeepTheFetchedValues_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::newRow("not JSON") << QByteArray("greeting = two");
        QTest::newRow("a value not a string") << QByteArray(R"({"entries":{"greeting":2}})");
        // The filler alone is 1 MiB, so the wrapping takes it over the limit while the JSON stays
        // valid.
        QTest::newRow("over 1 MiB") << QByteArray("{\"entries\":{\"greeting\":\"") + QByteArray(1024 * 1024, 'x') + "\"}}";
        QTest::newRow("removed") << QByteArray();
    }

    void badFilesFailAndKeepTheFetchedValues()
    {
        QFETCH(QByteArray, content);
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(fetchNow(client), std::nullopt);
        if (content.isEmpty())
            QVERIFY(QFile::remove(configPath()));
        else
            writeConfig(content);
        // Expires the copy, so that the fetch has to face the bad or missing file instead of
        // answering from the cache.
        m_now += 1800;
        const std::optional<Error> error = fetchNow(client);
        QVERIFY(error.has_value());
        QVERIFY(!error->description.isEmpty());
        // Nothing was activated before the failure, so "one" can only come from the fetched set
        // that the failed fetch left in place.
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("one"));
    }

    void statesOfHostedResponses()
    {
        RemoteConfigClientImpl client(m_network, options());
        // Has to come first, while the storage is empty; later there would be a set for "no
        // change" to refer to.
        writeConfig(R"({"state":"NO_CHANGE","templateVersion":"4"})");
        QVERIFY(fetchNow(client).has_value()); // no change from nothing is no configuration

        writeConfig(greeting(QStringLiteral("one")));
        QCOMPARE(fetchNow(client), std::nullopt);
        writeConfig(R"({"state":"NO_CHANGE","templateVersion":"4"})");
        // The copy is only 5 seconds old, but the new document has another size, so the file is
        // read and its state is what is tested.
        m_now += 5;
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("one"));

        writeConfig(R"({"state":"EMPTY_CONFIG"})");
        m_now += 5;
        // An empty configuration is a success, not an error, and activating it removes the earlier
        // values.
        QCOMPARE(fetchNow(client), std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QString());
    }

    void fileChangesReachTheListeners()
    {
        RemoteConfigClientImpl client(m_network, options());
        QCOMPARE(fetchNow(client), std::nullopt);
        QList<std::optional<Error>> updates;
        client.addOnConfigUpdateListener([&](const std::optional<Error> &error) { updates.append(error); });

        // In place, as most programs write. The clock stands still: the update
        // is fetched past the cache.
        writeConfig(greeting(QStringLiteral("two")));
        QTRY_COMPARE(updates.size(), 1);
        QCOMPARE(updates[0], std::nullopt);
        activateNow(client);
        QCOMPARE(client.stringValue(QStringLiteral("greeting")), QStringLiteral("two"));

        // Replaced by a rename, as editors save; twice, so the watch must have been renewed.
        for (const QString &text : {QStringLiteral("three"), QStringLiteral("four")}) {
            // Counted before the save, and compared with "greater than" below, because one save
            // may be announced more than once.
            const qsizetype before = updates.size();
            QSaveFile save(configPath());
            QVERIFY(save.open(QIODevice::WriteOnly));
            save.write(greeting(text));
            // commit() renames a finished temporary file over the path, so the name now stands for
            // a new file and a watch on the old one would miss the next round.
            QVERIFY(save.commit());
            QTRY_VERIFY(updates.size() > before);
            QCOMPARE(updates.last(), std::nullopt);
            activateNow(client);
            QCOMPARE(client.stringValue(QStringLiteral("greeting")), text);
        }

        writeConfig("{broken");
        // The last update before this was a success, so the wait cannot end on an old entry. A bad
        // edit reaches the listener as an error.
        QTRY_VERIFY(updates.last().has_value());
    }

    void unboundedHttpBodyIsCutOffAtTheCap()
    {
        // Declared ahead of the server, so it outlives the callbacks that count into it.
        qint64 sent = 0;
        LoopbackHttpServer server([&](QTcpSocket *socket, int) {
            // No length, no end: only the client hanging up stops it.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"entries\":{\"a\":\"");
            auto more = [socket, &sent] {
                // Sends the next 64 KiB only after the previous piece has left the buffer, so the
                // count follows what the client takes. The limit of 64 MiB ends the stream if the
                // client never hangs up.
                if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState || sent > (64 << 20))
                    return;
                sent += socket->write(QByteArray(64 * 1024, 'x'));
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        });
        QVERIFY(server.listen());
        RemoteConfigClientImpl client(m_network, options(server.url(QStringLiteral("/config.json"))));
        const std::optional<Error> error = fetchNow(client);
        QVERIFY(error.has_value());
        // fetchNow() reports a timeout as an error as well; the word shows that the size was the
        // reason.
        QVERIFY2(error->description.contains(QStringLiteral("larger")), qPrintable(error->description));
        // Far above the 1 MiB cap, as socket buffers take in data that the client never reads, yet
        // far below the 64 MiB at which the server stops by itself.
        QVERIFY2(sent < (16 << 20), qPrintable(QString::number(sent)));
    }
};

QTEST_GUILESS_MAIN(TestRemoteConfigClient)
#include "tst_remoteconfigclient.moc"
