/*
 * Tests the daily allowance: how many generations are left, when the day's window starts anew, and
 * how option changes are stored and published. A case builds its own TestApp, seeds the store and
 * the limit as needed, then drives a refresh or a setter and compares the stored model, the
 * published value and the exact log lines. Where the starting value matters, seeding comes before
 * the first modelManager() call, because that value is computed at creation. Network time is
 * handed in as a value or preset on the app's time client.
 */
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestApp.h"
#include "Services/Generation/HomeViewModel.h"

#include <QTest>
#include <algorithm>
#include <limits>

namespace {
// Runs one refresh with a network-time answer and waits for its completion.
std::optional<bool> refresh(HomeViewModel &viewModel, const Result<qint64> &answer)
{
    // An empty result means the callback ran inside the call or did not come within a second.
    // Comparing with an optional true therefore checks the timing as well as the answer.
    std::optional<bool> outcome;
    viewModel.refreshDailyUsage(answer, [&outcome](bool ok) { outcome = ok; });
    if (outcome)
        return std::nullopt; // must not answer inside the call
    (void)QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 1000);
    return outcome;
}

// now - stored as the log shows it: stuck at the ends of qint64, never wrapped.
qint64 difference(qint64 now, qint64 stored)
{
    // 128 bits hold the difference of any two qint64 values. Max - (-1), for instance, is 2^63,
    // one more than qint64 can hold, and is clamped to Max.
    const __int128 exact = __int128(now) - stored;
    return qint64(std::clamp<__int128>(exact, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

// Puts the limit straight into the config publisher, so a case does not have to wait for a config
// to load.
void setLimit(AppServices &services, qint64 limit)
{
    services.remoteConfig().usageConfigPublisher().accept(UsageConfigModel{limit});
}
} // namespace

class TestAllowance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshInstallCountsDownFromTheLimit()
    {
        TestApp app(TestApp::completeConfig()); // daily_limit 5
        QVERIFY(app.waitForConfig());
        ModelManager &manager = app.services->modelManager();
        QCOMPARE(manager.usageLeftPublisher().value(), 5);

        HomeViewModel &viewModel = app.services->homeViewModel();
        QCOMPARE(refresh(viewModel, qint64(1'700'000'000)), std::optional<bool>(true));
        QCOMPARE(app.store().dailyUsage.get(), (DailyUsageModel{1'700'000'000, 0}));

        // Created after the refresh, so that the refresh's own log lines stay out of the exact
        // comparison below.
        ConsoleSpy console;
        for (int i = 0; i < 3; ++i) { // what a successful generation does
            app.store().dailyUsage.change([](DailyUsageModel &m) { m.count += 1; });
            // Changing the stored count logs nothing by itself. This call recomputes and logs, one
            // line per round: 5 - 1 = 4, then 3, then 2.
            manager.updateUsageLeft();
        }
        QCOMPARE(manager.usageLeftPublisher().value(), 2);
        QCOMPARE(app.store().dailyUsage.get().count, 3);
        // The log gives what is left first and the stored count second.
        QCOMPARE(console.lines(), (QStringList{"LOG USAGE LEFT: 4 - 1", "LOG USAGE LEFT: 3 - 2",
                                               "LOG USAGE LEFT: 2 - 3"}));
        QVERIFY(viewModel.checkUsageLeft());
    }

    void usageLeftIsNeverNegative_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("left");
        QTest::newRow("count above a lowered limit") << qint64(3) << qint64(7) << qint64(0);
        QTest::newRow("exactly used up") << qint64(5) << qint64(5) << qint64(0);
        QTest::newRow("limit 0") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("one left") << qint64(5) << qint64(4) << qint64(1);
        // A hand-edited settings file: nothing wraps, a negative count gives no extra generations.
        constexpr qint64 Max = std::numeric_limits<qint64>::max();
        constexpr qint64 Min = std::numeric_limits<qint64>::min();
        // 5 - (-3) would be 8, but the result is held between 0 and the limit, so it stays 5.
        QTest::newRow("negative count") << qint64(5) << qint64(-3) << qint64(5);
        QTest::newRow("most negative count") << qint64(5) << Min << qint64(5);
        QTest::newRow("largest count") << qint64(5) << Max << qint64(0);
        // Max - Min does not fit qint64. A count below zero acts as zero, which leaves the full
        // limit.
        QTest::newRow("largest limit, most negative count") << Max << Min << Max;
        QTest::newRow("largest limit, count -1") << Max << qint64(-1) << Max;
        // Min - Max overflows the other way. In this row and the next, a negative limit leaves 0
        // whatever the count is.
        QTest::newRow("most negative limit, largest count") << Min << Max << qint64(0);
        QTest::newRow("most negative limit, most negative count") << Min << Min << qint64(0);
    }

    void usageLeftIsNeverNegative()
    {
        QFETCH(qint64, limit);
        QFETCH(qint64, used);
        QFETCH(qint64, left);
        TestApp app;
        // The stored time of 100 plays no part, as this case runs no refresh.
        app.store().dailyUsage.set(DailyUsageModel{100, used});
        setLimit(*app.services, limit);
        ConsoleSpy console;
        ModelManager &manager = app.services->modelManager(); // computed at creation
        QCOMPARE(manager.usageLeftPublisher().value(), left);
        // The count is logged as stored, not as it was used in the sum: -3 appears as "5 - -3". A
        // single line also shows that creation computes the value once.
        QCOMPARE(console.lines(), QStringList{QStringLiteral("LOG USAGE LEFT: %1 - %2").arg(left).arg(used)});
        QCOMPARE(app.services->homeViewModel().checkUsageLeft(), left >= 1);
    }

    // Rows start from a count of 3 and a limit of 5. A stored time of 0 means no window yet.
    // Otherwise the window is kept while now - stored lies within -86400 to 86400, both ends
    // included; outside that it restarts at now with count 0 and the allowance is published again.
    void windowRules_data()
    {
        QTest::addColumn<qint64>("storedTime");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("expectedTime");
        QTest::addColumn<qint64>("expectedCount");
        QTest::addColumn<bool>("published");
        const qint64 t = 1'700'000'000;
        QTest::newRow("no window yet: starts one, count untouched") << qint64(0) << t << t << qint64(3) << false;
        QTest::newRow("exactly 86400 s stays in the window") << t << t + 86400 << t << qint64(3) << false;
        QTest::newRow("86401 s opens a new window") << t << t + 86401 << t + 86401 << qint64(0) << true;
        QTest::newRow("network time before the window keeps it") << t << t - 5000 << t << qint64(3) << false;
        QTest::newRow("a day before the window keeps it") << t << t - 86400 << t << qint64(3) << false;
        constexpr qint64 Max = std::numeric_limits<qint64>::max();
        constexpr qint64 Min = std::numeric_limits<qint64>::min();
        // The exact difference is too large for qint64 in this row and the next; held at Max, it
        // still counts as more than a day.
        QTest::newRow("most negative stored time opens a new window") << Min << t << t << qint64(0) << true;
        QTest::newRow("stored -1, latest time opens a new window") << qint64(-1) << Max << Max << qint64(0) << true;
        // A window that starts more than a day from now was stamped by a wrong
        // network time: kept, it would never end.
        QTest::newRow("a day and a second ahead opens a new window") << t + 86401 << t << t << qint64(0) << true;
        // 2'085'978'496 is 2^32 - 2208988800, the Unix second that a wire timestamp of zero means
        // in era 1. From there to t the difference is -385'978'496, far more than a day.
        QTest::newRow("stamped 2036 by a zero receive time opens a new window")
            << qint64(2'085'978'496) << t << t << qint64(0) << true;
        QTest::newRow("stored time at the end of time opens a new window") << Max << t << t << qint64(0) << true;
        // A restarted window takes the network time as it comes, even one far before the stored
        // start.
        QTest::newRow("earliest network time opens a new window") << t << Min << Min << qint64(0) << true;
    }

    void windowRules()
    {
        QFETCH(qint64, storedTime);
        QFETCH(qint64, now);
        QFETCH(qint64, expectedTime);
        QFETCH(qint64, expectedCount);
        QFETCH(bool, published);
        TestApp app;
        setLimit(*app.services, 5);
        // Stored before the manager is created, so its first value is 5 - 3 = 2.
        app.store().dailyUsage.set(DailyUsageModel{storedTime, 3});
        ModelManager &manager = app.services->modelManager();
        QCOMPARE(manager.usageLeftPublisher().value(), 2);
        int publications = 0;
        DisposeBag bag;
        // Subscribing delivers the current value at once, so the counter stands at 1 before the
        // refresh and reaches 2 only if the refresh publishes.
        manager.usageLeftPublisher().subscribe([&](qint64) { ++publications; }).disposed(bag);

        ConsoleSpy console;
        QCOMPARE(refresh(app.services->homeViewModel(), now), std::optional<bool>(true));
        QCOMPARE(app.store().dailyUsage.get(), (DailyUsageModel{expectedTime, expectedCount}));
        QCOMPARE(publications, published ? 2 : 1);
        if (published)
            QCOMPARE(manager.usageLeftPublisher().value(), 5);

        QStringList expected{QStringLiteral("LOG TIME: REAL TIME: %1").arg(now),
                             QStringLiteral("LOG TIME: USER TIME OLD: %1").arg(storedTime),
                             QStringLiteral("LOG TIME: : %1").arg(difference(now, storedTime))};
        // The allowance line falls between the old and the new time: after a restart the value is
        // recomputed before the refresh logs the time it kept.
        if (published)
            expected << QStringLiteral("LOG USAGE LEFT: 5 - 0");
        expected << QStringLiteral("LOG TIME: USER TIME NEW: %1").arg(expectedTime);
        QCOMPARE(console.lines(), expected);

        // A second screen appearing right after finds the window current.
        QCOMPARE(refresh(app.services->homeViewModel(), now), std::optional<bool>(true));
        QCOMPARE(app.store().dailyUsage.get(), (DailyUsageModel{expectedTime, expectedCount}));
    }

    void noNetworkTimeLeavesTheWindow()
    {
        TestApp app;
        app.store().dailyUsage.set(DailyUsageModel{42, 2});
        HomeViewModel &viewModel = app.services->homeViewModel();
        ConsoleSpy console;
        QCOMPARE(refresh(viewModel, Error{QStringLiteral("NetworkTime"), 2, QStringLiteral("timed out")}),
                 std::optional<bool>(false));
        // Only the error's text reaches the log, not its domain or code.
        QCOMPARE(console.lines(), QStringList{QStringLiteral("LOG TIME: ERROR: timed out")});
        // A failed time lookup must neither move the window nor reset the count, or losing the
        // network would hand out a new allowance.
        QCOMPARE(app.store().dailyUsage.get(), (DailyUsageModel{42, 2}));
    }

    void requestTimeAndRefreshUsesTheNetworkTime()
    {
        TestApp app;
        // The 999 ms tell cutting from rounding: rounding would store 1'700'000'124.
        app.timeClient().answer = QDateTime::fromMSecsSinceEpoch(1'700'000'123'999, Qt::UTC);
        QCOMPARE(app.time->host, QStringLiteral("time.test"));
        QCOMPARE(app.time->port, 123);
        std::optional<bool> outcome;
        app.services->homeViewModel().requestTimeAndRefresh([&](bool ok) { outcome = ok; });
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(*outcome);
        QCOMPARE(app.store().dailyUsage.get().time, 1'700'000'123); // fraction dropped
    }

    void settersStoreFirstThenPublish_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("tone") << 0;
        QTest::newRow("audience") << 1;
        QTest::newRow("language") << 2;
    }

    void settersStoreFirstThenPublish()
    {
        QFETCH(int, which);
        TestApp app;
        ModelManager &manager = app.services->modelManager();
        ValueRelay<QString> &relay = which == 0   ? manager.updateOptionTonePublisher()
                                     : which == 1 ? manager.updateOptionTargetAudiencesPublisher()
                                                  : manager.updateOptionLanguagePublisher();
        // Reads the store anew at each call, so a subscriber can record what was saved at the
        // moment of publishing. The language id is kept in countryId.
        const auto storedId = [&] {
            const CaptionOptionModel m = app.store().captionOption.get();
            return which == 0 ? m.toneId : which == 1 ? m.targetAudienceId : m.countryId;
        };
        QStringList seen;
        DisposeBag bag;
        // An entry is the published id, a bar and the id stored at that moment. Publishing before
        // storing would show the old id after the bar in the last entry.
        relay.subscribe([&](const QString &id) { seen << id + QLatin1Char('|') + storedId(); }).disposed(bag);
        // The stored default again: still stored and published.
        const QString same = storedId();
        void (ModelManager::*setter)(const QString &) = which == 0   ? &ModelManager::updateTone
                                                        : which == 1 ? &ModelManager::updateTargetAudience
                                                                     : &ModelManager::updateLanguage;
        (manager.*setter)(same);
        (manager.*setter)(QStringLiteral("new_id"));
        // The first entry is the relay's empty starting value, delivered on subscribing. The
        // second shows that setting an equal id is not filtered out.
        QCOMPARE(seen, (QStringList{QStringLiteral("|") + same, same + QLatin1Char('|') + same,
                                    QStringLiteral("new_id|new_id")}));
        // The option must also exist as text under its key, not just be readable through the typed
        // accessor.
        QVERIFY(app.store().storedText(Key::captionOption).has_value());
    }
};

// Needs no display, but still gets a QCoreApplication, whose event loop delivers the answers the
// cases wait for.
QTEST_GUILESS_MAIN(TestAllowance)
#include "tst_allowance.moc"
