#pragma once

#include "Bases/Reactive/Scheduler.h"
#include "Platform/TestPlatform.h"
#include "Services/AppServices.h"
#include "Support/FakeNetworkTimeClient.h"
#include "Support/FakeRemoteConfigClient.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

class SecretStore;
class UserDefaultService;

// A set of shared services for one test: a test platform, a manual clock, a
// settings file and data folder of their own, and fake configuration and
// network-time clients (created when the app first asks for them).
struct TestApp
{
    explicit TestApp(FakeRemoteConfigClient::Entries config = {});
    ~TestApp();

    [[nodiscard]] QString settingsPath() const { return dir.filePath(QStringLiteral("preferences.conf")); }
    // The configuration of Tests/data/config/complete.json.
    static FakeRemoteConfigClient::Entries completeConfig();
    // An app whose configuration names `service` as the caption service, that
    // configuration read (quietly); null when it could not be read.
    static std::unique_ptr<TestApp> servedBy(const QUrl &service,
                                             FakeRemoteConfigClient::Entries config = completeConfig());

    UserDefaultService &store();
    // Forces the configuration client into being and returns it.
    FakeRemoteConfigClient &configClient();
    FakeNetworkTimeClient &timeClient();
    // Waits until the configuration manager has read everything.
    bool waitForConfig();
    // A new run of the app on the same stored settings and data: fresh services.
    void relaunch();

    QTemporaryDir dir;
    TestPlatform platform;
    ManualScheduler scheduler;
    FakeRemoteConfigClient::Entries configEntries;
    std::optional<Error> configFetchError;
    // The desktop keyring for the caption service's key, made at each
    // (re)launch; unset: none, the key goes to its owner-only file.
    std::function<std::unique_ptr<SecretStore>()> makeKeyring;
    QPointer<FakeRemoteConfigClient> config;
    QPointer<FakeNetworkTimeClient> time;
    std::unique_ptr<AppServices> services;

private:
    void build();
};
