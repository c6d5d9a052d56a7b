#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {
const QStringList Five{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four"),
                       QStringLiteral("Five")};

// The events of a five-caption reply up to where the second caption is whole.
QList<QByteArray> eventsUpToTwoCaptions()
{
    const QList<QByteArray> all = ChatReply::contentEvents(ChatReply::captionPayload(Five), 4);
    // {"data":[{"describe":"One"},{"describe":"Two"}  is 46 characters: 12 pieces of 4, after the role.
    return all.mid(0, 13);
}

ChatReply twoCaptionsThen(ChatReply::StreamEnd end, const QByteArray &more = {})
{
    QList<QByteArray> events = eventsUpToTwoCaptions();
    if (!more.isEmpty())
        events.append(more);
    ChatReply reply = ChatReply::stream(events);
    reply.streamEnd = end;
    return reply;
}

QStringList texts(const ResponseData &data)
{
    QStringList out;
    for (const DescriptionItem &item : data.data)
        out << item.describe;
    return out;
}
} // namespace

// Streamed generations end to end against the loopback service: when a
// request asks for a stream, captions as they are written, and every way a
// stream can end early (cut, silent, too long, an error, cancelled).
class TestStreamedGeneration : public QObject
{
    Q_OBJECT

    LocalChatServer m_server;
    std::unique_ptr<TestApp> m_app;

    CaptionGenerator &generator() { return m_app->services->captionGenerator(); }

    struct Run
    {
        QPointer<ChatCall> call;
        QList<QStringList> progress; // each call's captions so far
        std::optional<GenerationOutcome> outcome;
    };

    std::shared_ptr<Run> start()
    {
        auto run = std::make_shared<Run>();
        run->call = generator().generate(
            QStringLiteral("a day out"), CaptionOptionModel{}, {JpegDataUrl::fromUrl(u"data:image/jpeg;base64,/9j/4AAQ")},
            [run](const GenerationOutcome &o) { run->outcome = o; },
            [run](const ResponseData &soFar) { run->progress << texts(soFar); });
        return run;
    }

    static bool ended(const std::shared_ptr<Run> &run, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&run] { return run->outcome.has_value(); }, timeoutMs);
    }

    void useStreams() { m_app->services->remoteConfig().streamRepliesPublisher().accept(true); }

    [[nodiscard]] qint64 counted() { return m_app->store().dailyUsage.get().count; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_server.reset();
        m_server.setDefaultReply(ChatReply::captions({QStringLiteral("A caption")}));
        QVERIFY((m_app = TestApp::servedBy(m_server.url())) != nullptr);
    }

    void cleanup() { m_app.reset(); }

    // The app's service is asked as it always was unless the configuration
    // says "stream_replies": "true"; the user's own service always is.
    void whoIsAskedToStream_data()
    {
        QTest::addColumn<QString>("streamReplies"); // the configuration's value; null: not there
        QTest::addColumn<bool>("ownService");
        QTest::addColumn<bool>("asked");
        QTest::newRow("app's service, no such key") << QString() << false << false;
        QTest::newRow("app's service, \"false\"") << "false" << false << false;
        QTest::newRow("app's service, \"true\"") << "true" << false << true;
        QTest::newRow("own service") << "false" << true << true;
    }

    void whoIsAskedToStream()
    {
        QFETCH(QString, streamReplies);
        QFETCH(bool, ownService);
        QFETCH(bool, asked);
        auto config = TestApp::completeConfig();
        config[QStringLiteral("api_endpoint")] = ownService ? QStringLiteral("http://127.0.0.1:9/none")
                                                            : m_server.url().toString();
        config.remove(QStringLiteral("stream_replies"));
        if (!streamReplies.isNull())
            config[QStringLiteral("stream_replies")] = streamReplies;
        m_app = std::make_unique<TestApp>(config);
        {
            ConsoleSpy quiet;
            QVERIFY(m_app->waitForConfig());
        }
        if (ownService)
            QVERIFY(m_app->services->captionService().setEndpoint(m_server.url().toString()));
        ConsoleSpy quiet;
        const auto run = start();
        QVERIFY(ended(run));
        QCOMPARE(texts(run->outcome->captions), QStringList{"A caption"}); // a whole reply to a stream ask reads too
        QVERIFY(run->progress.isEmpty());
        const QByteArray body = m_server.requests().first().body;
        // Nothing else changes: the same bytes with `,"stream":true` before the end.
        if (asked) {
            QVERIFY(body.endsWith(R"("response_format":{"type":"json_object"},"stream":true})"));
        } else {
            QVERIFY(!body.contains("\"stream\""));
            QVERIFY(body.endsWith(R"("response_format":{"type":"json_object"}})"));
        }
    }

    // Each caption is handed over while the rest is still being written:
    // after two, the stream waits, and the two are there.
    void captionsArriveAsTheyAreWritten()
    {
        useStreams();
        const QList<QByteArray> events = ChatReply::contentEvents(ChatReply::captionPayload(Five), 4);
        ChatReply reply = ChatReply::stream(events);
        // A long pause after the second caption, then the rest.
        for (qsizetype i = 13; i < reply.pieces.size(); ++i)
            reply.pieces[i].delayMs = i == 13 ? 1500 : 0;
        m_server.enqueue(reply);
        ConsoleSpy quiet;
        const auto run = start();
        QTRY_VERIFY_WITH_TIMEOUT(!run->progress.isEmpty() && run->progress.last().size() == 2, 5000);
        QCOMPARE(run->progress.last(), (QStringList{"One", "Two"}));
        QVERIFY(!run->outcome); // still writing
        QVERIFY(ended(run));
        QCOMPARE(run->progress.last(), Five);
        for (qsizetype i = 1; i < run->progress.size(); ++i) // it only grows
            QVERIFY(run->progress[i].size() > run->progress[i - 1].size());
        QCOMPARE(run->outcome->status, GenerationOutcome::Status::captions);
        QCOMPARE(texts(run->outcome->captions), Five);
        QVERIFY(!run->outcome->error);
        QCOMPARE(counted(), 1);
    }

    // A stream that stops after two captions: the two stand, are counted
    // once, and the reason is told beside them.
    void cutAfterTwoCaptions_data()
    {
        QTest::addColumn<ChatReply>("reply");
        QTest::addColumn<QString>("reason");
        using End = ChatReply::StreamEnd;
        ChatReply closeDelimited = twoCaptionsThen(End::Complete);
        closeDelimited.framing = ChatReply::Framing::CloseDelimited;
        QTest::newRow("the connection reset mid-body") << twoCaptionsThen(End::Close) << "";
        QTest::newRow("closed in good order before [DONE]") << closeDelimited
                                                            << GenerationErrors::streamCut().description;
        QTest::newRow("silent for longer than the transfer timeout") << twoCaptionsThen(End::Stall) << "";
        QTest::newRow("an error event")
            << twoCaptionsThen(End::Stall,
                               "event: error\ndata: {\"error\":{\"message\":\"Upstream overloaded\"}}\n\n")
            << "The service reported an error: Upstream overloaded";
    }

    void cutAfterTwoCaptions()
    {
        QFETCH(ChatReply, reply);
        QFETCH(QString, reason);
        useStreams();
        m_app->services->apiClient().setTransferTimeout(500);
        m_server.enqueue(reply);
        ConsoleSpy quiet;
        const auto run = start();
        QVERIFY(ended(run));
        QCOMPARE(run->outcome->status, GenerationOutcome::Status::captions);
        QCOMPARE(texts(run->outcome->captions), (QStringList{"One", "Two"}));
        QVERIFY(run->outcome->error);
        QVERIFY2(run->outcome->error->description.startsWith(QLatin1String("The reply stopped after 2 captions: ")),
                 qPrintable(run->outcome->error->description));
        if (!reason.isEmpty())
            QCOMPARE(run->outcome->error->description, "The reply stopped after 2 captions: " + reason);
        QCOMPARE(counted(), 1);
    }

    // Cut before any caption was whole: a failure, as a whole reply cut
    // short is, and nothing counted.
    void cutBeforeAnyCaption()
    {
        useStreams();
        ChatReply reply = ChatReply::stream(eventsUpToTwoCaptions().mid(0, 5));
        reply.streamEnd = ChatReply::StreamEnd::Close;
        m_server.enqueue(reply);
        ConsoleSpy quiet;
        const auto run = start();
        QVERIFY(ended(run));
        QCOMPARE(run->outcome->status, GenerationOutcome::Status::serviceFailed);
        QCOMPARE(run->outcome->error->domain, GenerationErrors::networkDomain());
        QCOMPARE(counted(), 0);
    }

    // Keep-alive comments hold off the silence limit; the cap on the whole
    // reply still ends a stream that never does.
    void keepAlivesAndTheWholeReplyCap()
    {
        useStreams();
        m_app->services->apiClient().setTransferTimeout(400);
        m_app->services->apiClient().setStreamTimeLimit(1500);
        QList<QByteArray> events = eventsUpToTwoCaptions();
        for (int i = 0; i < 40; ++i)
            events << ": keep-alive\n\n";
        ChatReply reply = ChatReply::stream(events);
        for (qsizetype i = 13; i < reply.pieces.size(); ++i)
            reply.pieces[i].delayMs = 100;
        reply.streamEnd = ChatReply::StreamEnd::Stall;
        m_server.enqueue(reply);
        ConsoleSpy quiet;
        QElapsedTimer clock;
        clock.start();
        const auto run = start();
        QVERIFY(ended(run));
        QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed()))); // not the 400 ms silence
        QCOMPARE(texts(run->outcome->captions), (QStringList{"One", "Two"}));
        QCOMPARE(run->outcome->error->description,
                 QStringLiteral("The reply stopped after 2 captions: The service was still writing its reply after 1 s"));
    }

    // Cancelled mid-stream: the request is aborted (the server sees its
    // connection close); what arrived is the outcome and is counted; with
    // nothing arrived, nothing is.
    void cancelMidStream_data()
    {
        QTest::addColumn<int>("events"); // sent before the stream waits
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("after two captions") << 13 << QStringList{"One", "Two"};
        QTest::newRow("before any caption") << 4 << QStringList{};
    }

    void cancelMidStream()
    {
        QFETCH(int, events);
        QFETCH(QStringList, captions);
        useStreams();
        ChatReply reply = ChatReply::stream(eventsUpToTwoCaptions().mid(0, events));
        reply.streamEnd = ChatReply::StreamEnd::Stall;
        m_server.enqueue(reply);
        ConsoleSpy quiet;
        const auto run = start();
        QVERIFY(m_server.waitForRequests(1));
        QTest::qWait(300); // the events sent are all in
        QCOMPARE(run->progress.isEmpty() ? QStringList() : run->progress.last(), captions);
        QCOMPARE(m_server.openConnectionCount(), 1);
        QVERIFY(run->call);
        run->call->cancel();
        QVERIFY(!run->outcome); // never inside the call
        QVERIFY(ended(run));
        QCOMPARE(texts(run->outcome->captions), captions);
        QCOMPARE(run->outcome->status, captions.isEmpty() ? GenerationOutcome::Status::cancelled
                                                          : GenerationOutcome::Status::captions);
        QCOMPARE(run->outcome->stoppedByUser, !captions.isEmpty());
        QCOMPARE(run->outcome->error.has_value(), captions.isEmpty()); // "cancelled", with nothing to show
        QCOMPARE(counted(), captions.isEmpty() ? 0 : 1);
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
        // Nothing more comes of it.
        const int progressSeen = int(run->progress.size());
        QTest::qWait(100);
        QCOMPARE(run->progress.size(), progressSeen);
        QTRY_VERIFY(!run->call); // gone once it ended
    }
};

QTEST_GUILESS_MAIN(TestStreamedGeneration)
#include "tst_streamedgeneration.moc"
