// The networks as the user sees them: the configuration's table (bundled,
// served, refused, changed live), the user's checklist and server limit, and
// the results' badges that follow them.

#include "Services/Captions/CaptionNetworks.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestApp.h"
#include "Views/Home/GenerateResultView.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Keeps the order of the list, so comparing ids checks the order of the networks too.
QStringList idsOf(const QList<CaptionLength::Network> &networks)
{
    QStringList ids;
    for (const CaptionLength::Network &network : networks)
        ids << network.id;
    return ids;
}

// The badge of one network for a caption, as the results view gives it.
QVariantMap badgeOf(const GenerateResultView &view, const QString &caption, const QString &id)
{
    // A network that isn't shown has no badge, and the empty map returned then reads as no text
    // and not fitting.
    for (const QVariant &badge : view.lengthBadges(caption))
        if (badge.toMap().value(QStringLiteral("id")).toString() == id)
            return badge.toMap();
    return {};
}

// The bundled table's networks that are shown before the user changes anything, in table order.
const QStringList defaultShown{"x", "instagram", "threads", "bluesky", "tiktok", "linkedin"};
} // namespace

// Each test starts with an app of its own from init(), then changes the table, the checklist or
// the server limit and looks at the networks shown or at the badges a GenerateResultView makes
// from them.
class TestCaptionNetworks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;

    // Goes through m_app on each call, so after a relaunch or a replaced app it gives the object
    // now in use.
    CaptionNetworks &networks() { return m_app->services->captionNetworks(); }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<TestApp>(TestApp::completeConfig());
        m_app->store().isFirstLaunch.set(false); // so live updates are read
        QVERIFY(m_app->waitForConfig());
    }
    void cleanup() { m_app.reset(); }

    void theChecklistIsKeptAcrossLaunches()
    {
        // The configuration in use carries no table: the bundled one holds.
        QCOMPARE(idsOf(networks().shown()), defaultShown);
        QSignalSpy changed(&networks(), &CaptionNetworks::changed);
        networks().setShown(QStringLiteral("mastodon"), true);
        networks().setShown(QStringLiteral("tiktok"), false);
        networks().setShown(QStringLiteral("tiktok"), false); // no change, no signal
        // Two signals for three calls: hiding a network that is already hidden must stay silent,
        // or each listener would recount for nothing.
        QCOMPARE(changed.size(), 2);

        m_app->relaunch();
        QVERIFY(m_app->waitForConfig());
        // Mastodon comes after LinkedIn because of its place in the table, not because it was
        // ticked last.
        QCOMPARE(idsOf(networks().shown()),
                 (QStringList{"x", "instagram", "threads", "bluesky", "linkedin", "mastodon"}));
        QVERIFY(!networks().isShown(QStringLiteral("tiktok")));
        // Every network is still listed for the checklist, in table order.
        QCOMPARE(networks().all().size(), 10);
    }

    void theServerLimitIsTheUsersOnMastodonOnly_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("mastodonLimit");
        QTest::newRow("a larger server") << qint64(1000) << true << 1000;
        QTest::newRow("the largest allowed") << CaptionNetworks::MaxUserLimit << true << 1'000'000;
        // One above the maximum is refused outright and not lowered to the maximum, so the limit
        // stays at 500.
        QTest::newRow("too large: refused, default kept") << CaptionNetworks::MaxUserLimit + 1 << false << 500;
        // Zero is accepted as a way to clear the user's limit; it never becomes a limit of 0.
        QTest::newRow("0 goes back to the default") << qint64(0) << true << 500;
    }

    void theServerLimitIsTheUsersOnMastodonOnly()
    {
        QFETCH(qint64, limit);
        QFETCH(bool, taken);
        QFETCH(int, mastodonLimit);
        // Mastodon is not shown by default, and without this there would be no badge to look at.
        networks().setShown(QStringLiteral("mastodon"), true);
        GenerateResultView view(&networks());
        const QString caption = QString(700, QLatin1Char('m'));
        // 700 characters against the default 500 gives +200.
        QCOMPARE(badgeOf(view, caption, QStringLiteral("mastodon")).value("text").toString(), QStringLiteral("+200"));

        QSignalSpy revisions(&view, &GenerateResultView::badgesChanged);
        QCOMPARE(networks().setUserLimit(QStringLiteral("mastodon"), limit), taken);
        // The view signals only when the limit really changes. A refused value, or 0 when nothing
        // was set, leaves it at 500 and sends nothing.
        QCOMPARE(revisions.isEmpty(), mastodonLimit == 500);
        // Stays 0 if Mastodon is missing from the shown list, so the comparison below fails in
        // that case too.
        int shownLimit = 0;
        for (const CaptionLength::Network &network : networks().shown())
            if (network.id == QLatin1String("mastodon"))
                shownLimit = network.limit;
        QCOMPARE(shownLimit, mastodonLimit);
        QCOMPARE(badgeOf(view, caption, QStringLiteral("mastodon")).value("fits").toBool(), mastodonLimit >= 700);

        // Kept with the settings; X's limit is not the user's to change.
        m_app->relaunch();
        QVERIFY(m_app->waitForConfig());
        // A stored 0 means that the user has set no limit, which holds for the refused value as
        // well as the cleared one.
        QCOMPARE(networks().userLimit(QStringLiteral("mastodon")), mastodonLimit == 500 ? 0 : mastodonLimit);
        networks().setUserLimit(QStringLiteral("x"), 1000);
        QCOMPARE(networks().all().first().limit, 280);
    }

    void theConfigurationsTableWins_data()
    {
        QTest::addColumn<QString>("table");   // null: the key is absent
        QTest::addColumn<QStringList>("ids"); // shown
        QTest::addColumn<int>("xLimit");
        QTest::addColumn<bool>("refused");
        QTest::newRow("absent: bundled") << QString() << defaultShown << 280 << false;
        // An empty but non-null string: the key is present with no text, a different case from the
        // row above, though the outcome is the same.
        QTest::newRow("empty: bundled") << QString("") << defaultShown << 280 << false;
        // The served table replaces the bundled one as a whole. Only its two networks remain, one
        // of them unknown to the bundled table, and X takes the new limit.
        QTest::newRow("its own table")
            << QString(R"([{"id":"x","name":"X","badge":"X","counting":"weighted","limit":25000,"link_length":23,"shown":true},)"
                       R"({"id":"vero","name":"Vero","badge":"V","counting":"code_points","limit":2000,"shown":true}])")
            << QStringList{"x", "vero"} << 25000 << false;
        QTest::newRow("not JSON: bundled, said") << QString("[{") << defaultShown << 280 << true;
        QTest::newRow("a bad row: bundled, said")
            << QString(R"([{"id":"x","name":"X","badge":"X","counting":"letters","limit":280}])") << defaultShown << 280
            << true;
    }

    void theConfigurationsTableWins()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, ids);
        QFETCH(int, xLimit);
        QFETCH(bool, refused);
        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        // Tests for null and not for empty, which is what keeps the absent and the empty row
        // apart.
        if (!table.isNull())
            entries[QStringLiteral("network_limits")] = table;
        // Set up before the app is built so that it catches the lines printed while loading, but
        // after init(), whose own app has already printed its lines.
        ConsoleSpy console;
        m_app = std::make_unique<TestApp>(entries);
        QVERIFY(m_app->waitForConfig()); // a table refused does not hold the app up
        QCOMPARE(idsOf(networks().shown()), ids);
        QCOMPARE(networks().all().first().limit, xLimit);
        const QStringList errors = console.linesStartingWith(QStringLiteral("Error: "));
        // A refused table is reported once, and the other rows must load without a single error
        // line.
        QCOMPARE(errors.size(), refused ? 1 : 0);
        QVERIFY(!console.linesStartingWith(QStringLiteral("RC CONFIG 7: ")).isEmpty());
        QVERIFY(console.lines().contains(QStringLiteral("RC LOAD DONE!!!")));
    }

    void aLiveChangeRecountsTheBadges()
    {
        GenerateResultView view(&networks());
        const QString caption = QString(300, QLatin1Char('a'));
        QCOMPARE(badgeOf(view, caption, QStringLiteral("x")).value("text").toString(), QStringLiteral("+20"));
        // Created after the first badge was read, so it records only what the pushed table causes.
        QSignalSpy revisions(&view, &GenerateResultView::badgesChanged);

        FakeRemoteConfigClient::Entries entries = TestApp::completeConfig();
        entries[QStringLiteral("network_limits")] = QStringLiteral(
            R"([{"id":"x","name":"X","badge":"X","counting":"weighted","limit":25000,"link_length":23,"shown":true}])");
        m_app->configClient().pushUpdate(entries);
        // Polls until the signal comes, as the update may reach the view only through the event
        // loop.
        QTRY_VERIFY(!revisions.isEmpty());
        QVERIFY(view.badgesRevision() > 0);
        QCOMPARE(badgeOf(view, caption, QStringLiteral("x")).value("fits").toBool(), true);
        // The new table has a single network, so the badges of those it dropped must be gone as
        // well.
        QCOMPARE(view.lengthBadges(caption).size(), 1);
    }

    // Each row breaks at most one rule, so the badge's short text and its spoken form can both be
    // traced to that rule.
    void badgesSayTheFirstRuleBroken_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("fits") << "x" << "Golden hour" << "\u2713" << "X: fits";
        // 290 letters against the limit of 280.
        QTest::newRow("characters over") << "x" << QString(290, 'a') << "+10" << "X: 10 characters too long";
        // 167 families: 167 graphemes, 3,006 bytes.
        QTest::newRow("bytes over") << "bluesky" << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(167)
                                    << "+6 B" << "Bluesky: 6 bytes too long";
        // Seven tags where five are allowed; the sign after the number tells the unit, as B does
        // for bytes.
        QTest::newRow("hashtags over") << "instagram" << "#a1 #b2 #c3 #d4 #e5 #f6 #g7" << "+2 #"
                                       << "Instagram: 2 hashtags too many";
        QTest::newRow("links over") << "threads" << "a.com b.com c.com d.com e.com f.com" << "+1 links"
                                    << "Threads: 1 links too many";
        // The short text separates the refused characters with a space, the spoken one with "and".
        QTest::newRow("refused characters") << "youtube_shorts" << "I <3 Lisbon >" << "< >"
                                            << "YouTube Shorts: < and > not allowed";
    }

    void badgesSayTheFirstRuleBroken()
    {
        QFETCH(QString, network);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        // Needed for YouTube Shorts, which is hidden by default; for the others it changes
        // nothing.
        networks().setShown(network, true);
        GenerateResultView view(&networks());
        const QVariantMap badge = badgeOf(view, caption, network);
        QCOMPARE(badge.value("text").toString(), text);
        QCOMPARE(badge.value("accessibleName").toString(), spoken);
        // The tick must appear exactly when the caption fits, so the sign and the flag can't
        // contradict each other.
        QCOMPARE(badge.value("fits").toBool(), text == QStringLiteral("\u2713"));
    }
};

// A core application without a GUI is enough, because the view is used here only as an object that
// answers calls and sends signals.
QTEST_GUILESS_MAIN(TestCaptionNetworks)
#include "tst_captionnetworks.moc"
