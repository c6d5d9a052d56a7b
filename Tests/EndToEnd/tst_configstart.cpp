// A start whose configuration server cannot be reached, or takes the
// connection and never answers, on the real desktop (Xvfb): the app goes on
// with the set an earlier run kept, else with its bundled defaults, within
// the start's time limit, and the console names the set.

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Platform/DesktopPlatform.h"
#include "App/AppDelegate.h"
#include "Services/AppServices.h"
#include "Services/RemoteConfig/Client/ConfigCache.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/RemoteConfig/RemoteConfigManagerImpl.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/FakeNetworkTimeClient.h"
#include "Support/LocalChatServer.h"
#include "Support/RealConfigClient.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Onboarding/Ver1/OnBoardingV1ViewController.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// The bundled document's entries, as an earlier run would have kept them,
// with a model of their own so the set in use can be told.
ConfigEntries keptEntries()
{
    QFile bundled(QStringLiteral(":/config/default_config.json"));
    if (!bundled.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject entries = QJsonDocument::fromJson(bundled.readAll()).object()[QStringLiteral("entries")].toObject();
    ConfigEntries kept;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        kept.insert(it.key(), it.value().toString());
    kept.insert(QStringLiteral("server_model"), QStringLiteral("kept-model"));
    return kept;
}
} // namespace

class TestConfigStart : public QObject
{
    Q_OBJECT

    LocalChatServer m_stalling; // takes the connection, never answers
    QUrl m_unreachable;         // a port nobody listens on

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_stalling.start());
        m_stalling.setDefaultReply(ChatReply::stall());
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        m_unreachable = QUrl(QStringLiteral("http://127.0.0.1:%1/config.json").arg(closed.serverPort()));
        closed.close();
    }

    void theStartGoesOnWithoutItsServer_data()
    {
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<bool>("kept");      // a set kept by an earlier run, fetched an hour ago
        QTest::addColumn<bool>("firstRun");  // else onboarding is behind the user
        QTest::newRow("unreachable, fresh home") << false << false << true;
        QTest::newRow("unreachable, no set kept") << false << false << false;
        QTest::newRow("unreachable, set kept an hour ago") << false << true << false;
        QTest::newRow("stalled, no set kept") << true << false << false;
        QTest::newRow("stalled, set kept an hour ago") << true << true << false;
    }

    void theStartGoesOnWithoutItsServer()
    {
        QFETCH(bool, stalls);
        QFETCH(bool, kept);
        QFETCH(bool, firstRun);
        QTemporaryDir dir;
        const QUrl source = stalls ? m_stalling.url(QStringLiteral("/config.json")) : m_unreachable;
        const QString data = dir.filePath(QStringLiteral("data"));
        if (kept) {
            const ConfigCache cache(QDir(data).filePath(QStringLiteral("remote-config")));
            const ConfigEntries entries = keptEntries();
            QVERIFY(!entries.isEmpty());
            QVERIFY(cache.saveFetched(
                FetchedConfig{source.toString(), QDateTime::currentSecsSinceEpoch() - 3600, QString(), entries}));
            QVERIFY(cache.saveActive(entries));
        }

        DesktopPlatform platform{QSizeF(393, 852)};
        MainScheduler scheduler;
        AppServices::Dependencies deps;
        deps.platform = &platform;
        deps.scheduler = &scheduler;
        deps.settingsPath = dir.filePath(QStringLiteral("preferences.conf"));
        deps.dataDir = data;
        deps.deployment.configUrl = source;
        deps.deployment.configStreamUrl = QUrl();
        deps.makeConfigClient = makeRealConfigClient;
        deps.makeTimeClient = [](AppServices &) { return std::make_unique<FakeNetworkTimeClient>(); };
        AppServices services(std::move(deps));
        services.userDefault().isFirstLaunch.set(firstRun);

        ConsoleSpy console;
        QElapsedTimer clock;
        clock.start();
        AppDelegate delegate(services, AppDelegate::Options{true, 0, QSize(393, 852)});
        QVERIFY(delegate.didFinishLaunching());
        QVERIFY(QTest::qWaitForWindowExposed(delegate.window()));
        // The limit, then the splash's own 1.5 s, and room for a loaded machine.
        const int within = int(RemoteConfigManagerImpl::StartFetchLimitMs) + 1500 + 4000;
        const auto past = [&delegate, firstRun] {
            BaseViewController *top = delegate.navigation()->topViewController();
            return firstRun ? qobject_cast<OnBoardingV1ViewController *>(top) != nullptr
                            : qobject_cast<HomeViewController *>(top) != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(past(), within);
        if (stalls) // the server never answered: the limit was waited out, no more
            QVERIFY2(clock.elapsed() >= RemoteConfigManagerImpl::StartFetchLimitMs, qPrintable(QString::number(clock.elapsed())));

        const QStringList lines = console.lines().filter(QStringLiteral("RC CONFIG SET: "));
        QCOMPARE(lines.size(), 1);
        const QString set = kept ? QStringLiteral("RC CONFIG SET: cached, fetched ") : QStringLiteral("RC CONFIG SET: bundled defaults (");
        QVERIFY2(lines.first().startsWith(set), qPrintable(lines.first()));
        QVERIFY2(lines.first().endsWith(stalls ? QStringLiteral("(the source: no answer within 4 s)")
                                               : QStringLiteral("(the source: Connection refused)")),
                 qPrintable(lines.first()));
        QCOMPARE(services.remoteConfig().serverModelPublisher().value() == QStringLiteral("kept-model"), kept);
        QVERIFY(!services.remoteConfig().writingOptionPublisher().value().isEmpty());
        QVERIFY(!console.lines().contains(QStringLiteral("RC FETCH")));
    }
};

QTEST_MAIN(TestConfigStart)
#include "tst_configstart.moc"
