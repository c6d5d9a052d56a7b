#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/Generation/ChatCall.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/ServerReplies.h"
#include "Support/TestApp.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

// The caption pipeline against a loopback service answering as real servers
// do: what comes out of each reply, and what is counted.
class TestCaptionGenerator : public QObject
{
    Q_OBJECT

    LocalChatServer m_server;
    std::unique_ptr<TestApp> m_app;
    const qint64 m_now = 1'750'000'000;
    const QString OwnPath = QStringLiteral("/own/v1/chat/completions");

    CaptionGenerator &generator() { return m_app->services->captionGenerator(); }

    GenerationOutcome generate(const CaptionGenerator::Progress &progress = {})
    {
        std::optional<GenerationOutcome> outcome;
        generator().generate(QStringLiteral("a day out"), CaptionOptionModel{},
                             {JpegDataUrl::fromUrl(u"data:image/jpeg;base64,/9j/4AAQ")},
                             [&outcome](const GenerationOutcome &o) { outcome = o; }, progress);
        if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 10000))
            return GenerationOutcome{};
        return *outcome;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_server.reset();
        QVERIFY((m_app = TestApp::servedBy(m_server.url())) != nullptr);
        m_app->timeClient().setNow(m_now);
    }

    void cleanup() { m_app.reset(); }

    // Each shape through the app's own service, through one the user set
    // (asked to stream: these servers answer whole), and streamed by the
    // app's service: the same captions or words (a streamed caption shown
    // before a cut stays, with the reason); counted only for the app's service.
    void repliesOfRealServers_data() { addServerReplyRows(serverReplyCases(), true, streamedServerReplyCases()); }

    void repliesOfRealServers()
    {
        QFETCH(ServerReplyCase, shape);
        QFETCH(bool, own);
        QFETCH(bool, streamed);
        if (own)
            QVERIFY(m_app->services->captionService().setEndpoint(m_server.url(OwnPath).toString()));
        m_app->services->remoteConfig().streamRepliesPublisher().accept(streamed);
        m_server.enqueue(shape.reply);
        ConsoleSpy quiet;
        QStringList arrived;
        const GenerationOutcome outcome = generate([&arrived](const ResponseData &soFar) {
            arrived.clear();
            for (const DescriptionItem &item : soFar.data)
                arrived << item.describe;
        });
        QCOMPARE(m_server.requestCount(), 1);
        QCOMPARE(m_server.requests().first().target, (own ? OwnPath : LocalChatServer::DefaultPath).toUtf8());
        QCOMPARE(m_server.requests().first().json().value(QStringLiteral("stream")).toBool(), own || streamed);
        QStringList shown;
        for (const DescriptionItem &item : outcome.captions.data)
            shown << item.describe;
        QCOMPARE(shown, shape.captions);
        QCOMPARE(outcome.metered, !own);
        if (shape.captions.isEmpty()) {
            QVERIFY(outcome.error);
            QCOMPARE(outcome.error->description, shape.message);
            QCOMPARE(outcome.status, shape.exitCode == 3 ? GenerationOutcome::Status::serviceFailed
                                                         : GenerationOutcome::Status::undecodable);
        } else {
            QCOMPARE(outcome.status, GenerationOutcome::Status::captions);
            // Captions that stand beside an error: a stream that stopped after them.
            QCOMPARE(outcome.error.has_value(), shape.exitCode != 0);
            if (outcome.error)
                QCOMPARE(outcome.error->description, shape.message);
        }
        // Streamed, the captions came before the end (not when prose leads: read whole).
        if (streamed && !shape.reply.pieces.isEmpty() && shape.name != QLatin1String("fenced, prose around (llama.cpp)"))
            QCOMPARE(arrived, shape.captions);
        const bool counted = shape.counted() && !own;
        QCOMPARE(m_app->store().dailyUsage.get().count, counted ? 1 : 0);
        QCOMPARE(m_app->services->modelManager().usageLeftPublisher().value(), counted ? 4 : 5);
    }

    // The allowance bounds the app's own service; the user's own needs
    // neither the allowance nor network time, and leaves both as they are.
    void ownServiceNeedsNoAllowanceAndNoNetworkTime()
    {
        m_app->store().dailyUsage.set(DailyUsageModel{m_now - 60, 5}); // used up
        m_app->services->modelManager().updateUsageLeft();
        m_app->time->setOffline();
        const auto refresh = [this] {
            std::optional<bool> answer;
            generator().requestTimeAndRefresh([&answer](bool ok) { answer = ok; });
            (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
            return answer;
        };
        ConsoleSpy quiet;
        QCOMPARE(refresh(), std::optional<bool>(false)); // the app's service: no time, no generation
        QCOMPARE(m_app->time->fetches, 1);

        QVERIFY(m_app->services->captionService().setEndpoint(m_server.url(OwnPath).toString()));
        QVERIFY(!generator().isMetered());
        QCOMPARE(refresh(), std::optional<bool>(true));
        QCOMPARE(m_app->time->fetches, 1); // not asked
        QVERIFY(generator().checkUsageLeft());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(generate().status, GenerationOutcome::Status::captions);
        QCOMPARE(m_app->store().dailyUsage.get(), (DailyUsageModel{m_now - 60, 5}));

        m_app->services->captionService().clear(); // back to the app's service: the allowance as before
        QVERIFY(generator().isMetered());
        QCOMPARE(refresh(), std::optional<bool>(false));
        QCOMPARE(m_app->time->fetches, 2);
        QVERIFY(!generator().checkUsageLeft());
    }

    // Tried again after the service's wait: one generation, counted once.
    void aBusyServiceIsCountedOnce()
    {
        ChatReply busy = ChatReply::serviceError(429, QStringLiteral("Rate limit reached"));
        busy.extraHeaders.append({QByteArray("Retry-After"), QByteArray("1")});
        m_server.enqueue(busy);
        m_server.enqueue(ChatReply::captions({QStringLiteral("Worth the wait")}));
        std::optional<GenerationOutcome> outcome;
        QList<int> told;
        ConsoleSpy quiet;
        ChatCall *call = generator().generate(QString(), CaptionOptionModel{},
                                              {JpegDataUrl::fromUrl(u"data:image/jpeg;base64,/9j/4AAQ")},
                                              [&outcome](const GenerationOutcome &o) { outcome = o; });
        connect(call, &ChatCall::busy, this, [&told](int seconds) { told << seconds; });
        QTRY_COMPARE(told, QList<int>{1});
        QCOMPARE(m_server.requestCount(), 1);
        QCOMPARE(m_app->store().dailyUsage.get().count, 0);
        m_app->scheduler.advance(1000);
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->status, GenerationOutcome::Status::captions);
        QCOMPARE(m_server.requestCount(), 2);
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
    }
};

QTEST_GUILESS_MAIN(TestCaptionGenerator)
#include "tst_captiongenerator.moc"
