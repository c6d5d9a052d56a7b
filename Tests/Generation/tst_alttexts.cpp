// The photos' descriptions (alt text): asked in the caption request, read
// from the same payload as the captions, and missing without harm.

#include "Services/Generation/AltTexts.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <optional>

// Lets addColumn and QFETCH carry the optional in a QVariant, so that a row can tell "no list at
// all" (an empty optional) from a list whose texts are empty.
Q_DECLARE_METATYPE(std::optional<QStringList>)

class TestAltTexts : public QObject
{
    Q_OBJECT

    LocalChatServer m_server;
    std::unique_ptr<TestApp> m_app;

    CaptionGenerator &generator() { return m_app->services->captionGenerator(); }

    // Replaces the running app with one that talks to m_server and has the given configuration. If
    // the app can't be made, QVERIFY leaves here before the clock is set through a null m_app.
    void launch(FakeRemoteConfigClient::Entries config = TestApp::completeConfig())
    {
        QVERIFY((m_app = TestApp::servedBy(m_server.url(), std::move(config))) != nullptr);
        m_app->timeClient().setNow(1'750'000'000);
    }

    // Turns the callback of the asynchronous generate() into a return value by running the event
    // loop until it fires. The reply must be enqueued on m_server before the call.
    GenerationOutcome generate(const CaptionOptionModel &options, int photos)
    {
        QList<JpegDataUrl> links;
        // The photos are all the same short data URL; for these tests their number matters, not
        // their content.
        for (int i = 0; i < photos; ++i)
            links << JpegDataUrl::fromUrl(u"data:image/jpeg;base64,/9j/4AAQ");
        std::optional<GenerationOutcome> outcome;
        ConsoleSpy quiet;
        generator().generate(QStringLiteral("a day out"), options, links,
                             [&outcome](const GenerationOutcome &o) { outcome = o; });
        // After ten seconds without a callback a default outcome is returned, so the empty
        // optional is not dereferenced below.
        if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 10000))
            return GenerationOutcome{};
        return *outcome;
    }

    // The text of the user message of the last request.
    QString sentText() const
    {
        // Message 0 is the system prompt and message 1 the user's. The first item of its content
        // is the text, ahead of the photos. At least one request must have been recorded.
        const QJsonArray content = m_server.requests().last().json()[QStringLiteral("messages")].toArray()[1]
                                       .toObject()[QStringLiteral("content")].toArray();
        return content.first().toObject()[QStringLiteral("text")].toString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }
    // Runs before each test and each data row, so recorded requests, queued replies and the app's
    // stored usage don't carry over. A test that needs another configuration calls launch() again.
    void init()
    {
        m_server.reset();
        launch();
    }
    void cleanup() { m_app.reset(); }

    void readsTheDescriptions_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("photos");
        QTest::addColumn<std::optional<QStringList>>("texts");
        // The captions member without the outer braces, so that a row can close the object with or
        // without an "alt" beside it.
        const QString data = QStringLiteral(R"("data":[{"describe":"Caption"}])");
        // In the raw string \n is still a JSON escape. Decoding makes it a line break, and the
        // blanks and the break around "Two boats" are then trimmed.
        QTest::newRow("strings, in photo order")
            << "{" + data + R"(,"alt":["A red tram"," Two boats \n"]})" << 2
            << std::optional<QStringList>(QStringList{"A red tram", "Two boats"});
        QTest::newRow("objects with describe") << "{" + data + R"(,"alt":[{"describe":"A red tram"}]})" << 1
                                               << std::optional<QStringList>(QStringList{"A red tram"});
        // The list is padded to the number of photos: one text for three photos leaves places 1
        // and 2 empty.
        QTest::newRow("fewer than photos: the last go without")
            << "{" + data + R"(,"alt":["A red tram"]})" << 3 << std::optional<QStringList>(QStringList{"A red tram", "", ""});
        QTest::newRow("more than photos: cut") << "{" + data + R"(,"alt":["One","Two","Three"]})" << 2
                                               << std::optional<QStringList>(QStringList{"One", "Two"});
        // A bad element keeps its place as an empty text. If it were dropped, "Three" would move
        // from the third photo to the first.
        QTest::newRow("an element of another kind is none")
            << "{" + data + R"(,"alt":[7,null,"Three",{"text":"x"}]})" << 4
            << std::optional<QStringList>(QStringList{"", "", "Three", ""});
        QTest::newRow("in a fenced block after prose")
            << "Here you go:\n```json\n{" + data + R"(,"alt":["A red tram"]})" + "\n```" << 1
            << std::optional<QStringList>(QStringList{"A red tram"});
        // The only "alt" stands in the think section, and the object after it has none. A guess
        // made while thinking must not be taken for the answer.
        QTest::newRow("only inside the thinking: none")
            << R"(<think>maybe {"data":[],"alt":["guess"]}</think>)" + QStringLiteral("{") + data + "}" << 1
            << std::optional<QStringList>();
        QTest::newRow("no alt member") << "{" + data + "}" << 1 << std::optional<QStringList>();
        // A bare string is not taken as a list of one.
        QTest::newRow("alt not a list") << "{" + data + R"(,"alt":"A red tram"})" << 1 << std::optional<QStringList>();
        QTest::newRow("prose only") << "A red tram." << 1 << std::optional<QStringList>();
    }

    void readsTheDescriptions()
    {
        QFETCH(QString, content);
        QFETCH(int, photos);
        QFETCH(std::optional<QStringList>, texts);
        QCOMPARE(AltTexts::fromContent(content, photos), texts);
    }

    void theCaptionsDecodeBesideTheList()
    {
        // One description for two captions: the lengths of the two lists are independent, and the
        // extra member must not upset the decoding of the captions.
        const Result<ResponseData> payload = ResponseData::decode(R"({"data":[{"describe":"One"},{"describe":"Two"}],"alt":["A"]})");
        QVERIFY(payload.ok());
        QCOMPARE(payload.value().data.size(), 2);
        QCOMPARE(payload.value().data[1].describe, QStringLiteral("Two"));
    }

    void theRequestAsksForThemInTheCaptionLanguage()
    {
        CaptionOptionModel options;
        options.countryId = QStringLiteral("fr");
        m_server.enqueue(ChatReply::captions({"Un"}));
        generate(options, 1);
        const QString asked = sentText();
        // The request for descriptions is added after the caption prompt, which itself stays
        // unchanged.
        QVERIFY(asked.startsWith(generator().composeUserPrompt(QStringLiteral("a day out"), options)));
        QVERIFY2(asked.contains(QStringLiteral("alt text")), qPrintable(asked));
        QVERIFY2(asked.contains(QStringLiteral("in French")), qPrintable(asked));
        QVERIFY(asked.contains(QStringLiteral(R"("alt":[)")));
        // The placeholder must have been replaced, here by the language that goes with country
        // "fr".
        QVERIFY(!asked.contains(QStringLiteral("replace_language")));

        options.isAltText = false;
        m_server.enqueue(ChatReply::captions({"Deux"}));
        generate(options, 1);
        // Equality this time, not startsWith: with the option off nothing may be added to the
        // prompt.
        QCOMPARE(sentText(), generator().composeUserPrompt(QStringLiteral("a day out"), options));
    }

    void aDeploymentCanTurnTheRequestOff()
    {
        auto config = TestApp::completeConfig();
        // The value of prompt_configs is a JSON document held in a string, so it is parsed, edited
        // and written back as text.
        QJsonObject prompts = QJsonDocument::fromJson(config[QStringLiteral("prompt_configs")].toUtf8()).object();
        prompts[QStringLiteral("alt_text")] = QString();
        config[QStringLiteral("prompt_configs")] = QString::fromUtf8(QJsonDocument(prompts).toJson());
        launch(config);
        // The service sends a description anyway; the outcome must still say that none was asked
        // for.
        m_server.enqueue(ChatReply::captionsWithAltText({"One"}, {"Unasked"}));
        const GenerationOutcome outcome = generate(CaptionOptionModel{}, 1);
        QVERIFY(outcome.ok());
        QVERIFY(!outcome.altTexts.asked);
        QCOMPARE(sentText(), generator().composeUserPrompt(QStringLiteral("a day out"), CaptionOptionModel{}));
    }

    void theOutcomeCarriesThem_data()
    {
        QTest::addColumn<ChatReply>("reply");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("missing");
        QTest::newRow("both") << ChatReply::captionsWithAltText({"One", "Two"}, {"A red tram", "Two boats"})
                              << QStringList{"A red tram", "Two boats"} << 0;
        QTest::newRow("one") << ChatReply::captionsWithAltText({"One"}, {"A red tram"})
                             << QStringList{"A red tram", ""} << 1;
        // Without an "alt" member fromContent() finds no list, yet the outcome holds one empty
        // text per photo, so both count as missing.
        QTest::newRow("none: the captions still count") << ChatReply::captions({"One"}) << QStringList{"", ""} << 2;
    }

    void theOutcomeCarriesThem()
    {
        QFETCH(ChatReply, reply);
        QFETCH(QStringList, texts);
        QFETCH(int, missing);
        m_server.enqueue(reply);
        // Two photos in every row, so missing() counts against two: one text received leaves one
        // missing and complete() false.
        const GenerationOutcome outcome = generate(CaptionOptionModel{}, 2);
        QCOMPARE(outcome.status, GenerationOutcome::Status::captions);
        QVERIFY(outcome.altTexts.asked);
        QCOMPARE(outcome.altTexts.texts, texts);
        QCOMPARE(outcome.altTexts.missing(), missing);
        QCOMPARE(outcome.altTexts.complete(), missing == 0);
        // The generation counts once towards the daily usage, whether or not descriptions are
        // missing.
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
    }
};

QTEST_GUILESS_MAIN(TestAltTexts)
#include "tst_alttexts.moc"
