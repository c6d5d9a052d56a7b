// "Fit for X": a caption rewritten for one network by a loopback service,
// checked with our own counter, tried twice at most, counted once.

#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Captions/NetworkTable.h"
#include "Services/Generation/CaptionFitter.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"

#include <QJsonArray>
#include <QTest>

namespace {
// An id that is not in the table gives a default Network instead of failing the test here.
CaptionLength::Network network(const QString &id)
{
    for (const CaptionLength::Network &n : NetworkTable::bundled())
        if (n.id == id)
            return n;
    return {};
}

// Repeats a 24-character phrase, cuts it to the given count and adds a full stop. The result is
// one longer than asked, words(300) being 301, unless the cut leaves a trailing space to trim:
// words(330) is 330 and words(200) is 200. The exact lengths matter, since tests below compare
// them with the limit.
QString words(int characters)
{
    QString text;
    while (text.size() < characters)
        text += QStringLiteral("Harbour lights at dawn, ");
    return text.left(characters).trimmed() + QLatin1Char('.');
}
} // namespace

// A fitting test queues replies in m_server, runs a fit through the app, then checks the outcome,
// what the server received and what was counted. The server lives as long as the class, while the
// app and its usage count are made anew for each test.
class TestCaptionFitter : public QObject
{
    Q_OBJECT

    LocalChatServer m_server;
    std::unique_ptr<TestApp> m_app;

    CaptionFitter &fitter() { return m_app->services->captionFitter(); }

    // The caption is 301 characters, over the 280 of the default network. Emojis are left at their
    // default, which the prompt test expects to read as "No emojis".
    FitRequest request(const QString &networkId = QStringLiteral("x"))
    {
        FitRequest r;
        r.caption = words(300);
        r.network = network(networkId);
        r.options.countryId = QStringLiteral("fr");
        r.options.toneId = QStringLiteral("tone_funny");
        r.options.isHashtags = true;
        r.altTexts = {QStringLiteral("A harbour at dawn with fishing boats"), QString()};
        return r;
    }

    // Turns the callback into a return value by running the event loop until it has come. After 10
    // s without one, a default FitOutcome is returned and the caller's own checks decide.
    FitOutcome fit(const FitRequest &r)
    {
        std::optional<FitOutcome> outcome;
        ConsoleSpy quiet;
        fitter().fit(r, [&outcome](const FitOutcome &o) { outcome = o; });
        if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 10000))
            return FitOutcome{};
        return *outcome;
    }

    // The user message of request `index`: its items.
    QJsonArray sentContent(int index) const
    {
        return m_server.requests().at(index).json()[QStringLiteral("messages")].toArray()[1].toObject()[QStringLiteral(
            "content")].toArray();
    }
    QString sentText(int index) const { return sentContent(index).first().toObject()[QStringLiteral("text")].toString(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init()
    {
        m_server.reset();
        // A failed check here makes Qt Test skip the test function, so no test runs with a null
        // m_app.
        QVERIFY((m_app = TestApp::servedBy(m_server.url())) != nullptr);
    }
    void cleanup() { m_app.reset(); }

    void aLongFirstAnswerIsTriedOnceMore()
    {
        const QString tooLong = words(300);
        const QString fits = words(250);
        // Replies are served in the order queued: 301 characters, 21 over, bring a second request,
        // and 251 end the fit.
        m_server.enqueue(ChatReply::captions({tooLong}));
        m_server.enqueue(ChatReply::captions({fits}));
        const FitOutcome outcome = fit(request());
        QCOMPARE(m_server.requestCount(), 2);
        QVERIFY(outcome.fits());
        QCOMPARE(*outcome.text, fits);
        QCOMPARE(outcome.tries, 2);
        QVERIFY(outcome.fit.length <= 280);
        // The second try says what was wrong with the first, and shows it.
        const QString again = sentText(1);
        // The second prompt is the whole first one with the complaint added after it, so the rules
        // are stated again.
        QVERIFY2(again.startsWith(sentText(0)), qPrintable(again));
        QVERIFY2(again.contains(QStringLiteral("it came to 301 characters where the limit is 280")), qPrintable(again));
        QVERIFY(again.contains(tooLong));
        // No photo is sent: the text alone.
        QCOMPARE(sentContent(0).size(), 1);
        QCOMPARE(sentContent(1).size(), 1);
        // One fit, one generation against the allowance.
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
    }

    // Neither answer fits: 330 is 50 over and 301 is 21 over. The closer one is returned with its
    // overflow, and the fit still counts as one generation.
    void afterTwoTriesTheClosestStands()
    {
        m_server.enqueue(ChatReply::captions({words(330)}));
        m_server.enqueue(ChatReply::captions({words(300)}));
        const FitOutcome outcome = fit(request());
        QCOMPARE(m_server.requestCount(), 2);
        QVERIFY(outcome.text);
        QVERIFY(!outcome.fits());
        QCOMPARE(*outcome.text, words(300));
        QCOMPARE(outcome.fit.overflow(), 21);
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
    }

    void anAnswerThatFitsIsTheOnlyTry()
    {
        m_server.enqueue(ChatReply::captions({words(200)}));
        const FitOutcome outcome = fit(request());
        QCOMPARE(m_server.requestCount(), 1);
        QVERIFY(outcome.fits());
        QCOMPARE(outcome.tries, 1);
    }

    void failures_data()
    {
        QTest::addColumn<QList<ChatReply>>("replies");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("counted");
        QTest::newRow("the service fails at once: nothing, not counted")
            << QList<ChatReply>{ChatReply::serviceError(500, QStringLiteral("overloaded"))} << false << 1 << 0;
        // The request itself succeeds but brings no captions. That ends the fit without a second
        // try, unlike a caption that is too long.
        QTest::newRow("prose instead: nothing, not counted")
            << QList<ChatReply>{ChatReply::choices({QStringLiteral("Sorry, I cannot.")})} << false << 1 << 0;
        // 311 characters bring a second try; when that fails, the first caption is returned
        // without an error and one generation is counted.
        QTest::newRow("the second try fails: the first attempt stands")
            << QList<ChatReply>{ChatReply::captions({words(310)}), ChatReply::serviceError(500, QStringLiteral("down"))}
            << true << 2 << 1;
    }

    void failures()
    {
        QFETCH(QList<ChatReply>, replies);
        QFETCH(bool, hasText);
        QFETCH(int, requests);
        QFETCH(int, counted);
        for (const ChatReply &reply : replies)
            m_server.enqueue(reply);
        const FitOutcome outcome = fit(request());
        QCOMPARE(m_server.requestCount(), requests);
        QCOMPARE(outcome.text.has_value(), hasText);
        // In these rows an outcome has either a text or an error, not both.
        QCOMPARE(outcome.error.has_value(), !hasText);
        QCOMPARE(m_app->store().dailyUsage.get().count, counted);
    }

    void theUsersOwnServiceIsNotCounted()
    {
        // The address is still that of the loopback server; setting it makes the service the
        // user's own, and that alone takes the fit out of the daily count.
        QVERIFY(m_app->services->captionService().setEndpoint(m_server.url().toString()));
        QVERIFY(!fitter().countsAgainstAllowance());
        m_server.enqueue(ChatReply::captions({words(200)}));
        QVERIFY(fit(request()).fits());
        QCOMPARE(m_app->store().dailyUsage.get().count, 0);
    }

    void thePromptStatesTheRuleAndKeepsTheCaptionsRules_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QStringList>("stated");
        QTest::newRow("X") << "x" << QStringList{"fits on X", "at most 280 characters, counted as X counts them",
                                                 "every emoji count 2", "each link counting 23"};
        QTest::newRow("Threads") << "threads" << QStringList{"at most 500 characters", "as many as its UTF-8 bytes",
                                                             "at most 5 different links"};
        QTest::newRow("Bluesky") << "bluesky" << QStringList{"300 characters as a reader sees them", "3000 bytes"};
        QTest::newRow("Mastodon") << "mastodon" << QStringList{"starting with http:// or https://", "@user@server counting as @user"};
        QTest::newRow("Instagram") << "instagram" << QStringList{"2200 characters", "at most 5 hashtags"};
        QTest::newRow("YouTube Shorts") << "youtube_shorts" << QStringList{"5000 bytes of UTF-8", "no < or > characters"};
    }

    void thePromptStatesTheRuleAndKeepsTheCaptionsRules()
    {
        QFETCH(QString, network);
        QFETCH(QStringList, stated);
        FitRequest r = request(network);
        r.caption = QStringLiteral("Dawn at the harbour replace_network replace_language #boats");
        // Composes the prompt without sending it, so no reply has to be queued.
        const QString prompt = fitter().composeRequest(r);
        for (const QString &part : stated)
            QVERIFY2(prompt.contains(part), qPrintable(part + QStringLiteral("\n---\n") + prompt));
        QVERIFY(prompt.contains(QStringLiteral("in French")));
        QVERIFY(prompt.contains(QStringLiteral("Funny")));
        QVERIFY(prompt.contains(QStringLiteral("No emojis and With hashtags")));
        // Photos are numbered from 1, so altTexts[0] is photo 1.
        QVERIFY(prompt.contains(QStringLiteral("photo 1: A harbour at dawn with fishing boats")));
        // The caption goes in as it is: tokens inside it stay tokens.
        QVERIFY(prompt.contains(r.caption));
        // A template token left unfilled would show up here; the tokens in the caption have other
        // names, so they cannot trip this check.
        QVERIFY(!prompt.contains(QStringLiteral("replace_rule")));
    }
};

QTEST_GUILESS_MAIN(TestCaptionFitter)
#include "tst_captionfitter.moc"
