/*
 * Builds the app's services around test doubles and rebuilds them to act as a restart. Callbacks
 * make the clients when the services call for them, and TestApp keeps a non-owning pointer to
 * each, which configClient and timeClient dereference after forcing creation. Set configEntries,
 * configFetchError and makeKeyring before the part that uses them is created, since each is read
 * at that moment.
 */
#include "Support/TestApp.h"

#include "Services/CaptionService/SecretStore.h"
#include "Services/NetworkTime/NetworkTimeService.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestData.h"

#include <QTest>

TestApp::TestApp(FakeRemoteConfigClient::Entries entries)
    : configEntries(std::move(entries))
{
    build();
}

std::unique_ptr<TestApp> TestApp::servedBy(const QUrl &service, FakeRemoteConfigClient::Entries config)
{
    // Replaces any endpoint the given entries already hold.
    config[QStringLiteral("api_endpoint")] = service.toString();
    auto app = std::make_unique<TestApp>(std::move(config));
    ConsoleSpy quiet;
    if (!app->waitForConfig())
        return nullptr;
    return app;
}

void TestApp::relaunch()
{
    // The old services must be gone before new ones are built on the same settings file and data
    // folder; dir and configEntries stay as they are.
    services.reset();
    build();
}

void TestApp::build()
{
    AppServices::Dependencies deps;
    deps.platform = &platform;
    deps.scheduler = &scheduler;
    deps.settingsPath = settingsPath();
    deps.dataDir = dir.filePath(QStringLiteral("data"));
    deps.deployment.ntpHost = QStringLiteral("time.test");
    deps.deployment.ntpPort = 123;
    deps.makeConfigClient = [this](AppServices &) {
        auto client = std::make_unique<FakeRemoteConfigClient>(configEntries);
        client->fetchError = configFetchError;
        config = client.get();
        return client;
    };
    deps.makeTimeClient = [this](AppServices &) {
        auto client = std::make_unique<FakeNetworkTimeClient>();
        time = client.get();
        return client;
    };
    // No desktop keyring unless the test brings one: the key goes to its owner-only file.
    deps.makeKeyring = [this](AppServices &) -> std::unique_ptr<SecretStore> {
        return makeKeyring ? makeKeyring() : nullptr;
    };
    services = std::make_unique<AppServices>(std::move(deps));
}

TestApp::~TestApp() = default;

FakeRemoteConfigClient::Entries TestApp::completeConfig()
{
    return FakeRemoteConfigClient::entriesFromFile(testDataPath(QStringLiteral("config/complete.json")));
}

UserDefaultService &TestApp::store()
{
    return services->userDefault();
}

FakeRemoteConfigClient &TestApp::configClient()
{
    services->remoteConfig();
    return *config;
}

FakeNetworkTimeClient &TestApp::timeClient()
{
    services->networkTime();
    return *time;
}

bool TestApp::waitForConfig()
{
    auto &relay = services->remoteConfig().didGetConfigPublisher();
    // Gives up after 2000 ms and returns false, on which servedBy returns null.
    return QTest::qWaitFor([&relay] { return relay.value(); }, 2000);
}
