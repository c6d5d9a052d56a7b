#pragma once

#include "Services/App/DeploymentSettings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class APIClient;
class CaptionFitter;
class CaptionGenerator;
class CaptionNetworks;
class CaptionServiceSettings;
class HistoryRecorder;
class HistoryStore;
class HomeViewModel;
class MailController;
class ModelManager;
class NetworkTimeClient;
class NetworkTimeService;
class Platform;
class QNetworkAccessManager;
class RemoteConfigClient;
class RemoteConfigManager;
class Scheduler;
class SecretStore;
class ServiceProbe;
class PhotoPreparationQueue;
class ThumbnailStore;
class UserDefaultService;

// Holds the app's shared services. Each is created on first use and lives as
// long as this object; the composition roots (the app and the command line)
// build one, tests build their own with fakes. Nothing here is a global.
class AppServices : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        Platform *platform = nullptr;   // required by the screens; the command line has none
        Scheduler *scheduler = nullptr; // required
        QString settingsPath;           // empty: the platform's default location
        QString dataDir;                // empty: QStandardPaths' app data location
        DeploymentSettings deployment = DeploymentSettings::fromEnvironment();
        QNetworkAccessManager *network = nullptr; // null: one of our own
        // Fakes for tests; null: the real clients for the deployment.
        std::function<std::unique_ptr<RemoteConfigClient>(AppServices &)> makeConfigClient;
        std::function<std::unique_ptr<NetworkTimeClient>(AppServices &)> makeTimeClient;
        // The keyring for the caption service's key; null: the desktop's
        // (Secret Service). A function answering nullptr means "no keyring":
        // the key goes to the owner-only file.
        std::function<std::unique_ptr<SecretStore>(AppServices &)> makeKeyring;
    };

    explicit AppServices(Dependencies dependencies, QObject *parent = nullptr);
    // The real clients of this deployment: the configuration source (with its
    // cache in the data folder) and the network-time server.
    static std::unique_ptr<RemoteConfigClient> makeRealConfigClient(AppServices &services);
    static std::unique_ptr<NetworkTimeClient> makeRealTimeClient(AppServices &services);
    ~AppServices() override;

    [[nodiscard]] Platform &platform() const
    {
        Q_ASSERT(m_deps.platform);
        return *m_deps.platform;
    }
    [[nodiscard]] Scheduler &scheduler() const { return *m_deps.scheduler; }
    [[nodiscard]] const DeploymentSettings &deployment() const { return m_deps.deployment; }
    [[nodiscard]] QString dataDir() const;
    // Computed once, from the screen the app started on.
    [[nodiscard]] bool isTallScreen();

    UserDefaultService &userDefault();
    QNetworkAccessManager &network();
    RemoteConfigManager &remoteConfig();
    [[nodiscard]] bool hasRemoteConfig() const { return m_remoteConfigManager != nullptr; }
    ModelManager &modelManager();
    NetworkTimeService &networkTime();
    CaptionGenerator &captionGenerator();
    // "Fit for X": a caption rewritten for one network.
    CaptionFitter &captionFitter();
    HomeViewModel &homeViewModel();
    APIClient &apiClient();
    ThumbnailStore &thumbnails();
    // Picked photos prepared off the calling thread (the home screen, the command line).
    PhotoPreparationQueue &photoPreparation();
    MailController &mailController();
    // The user's own caption service; its stored key is read on first use.
    CaptionServiceSettings &captionService();
    [[nodiscard]] bool hasCaptionService() const { return m_captionService != nullptr; }
    ServiceProbe &serviceProbe();
    // The networks' badges: the configuration's table with the user's choices.
    CaptionNetworks &captionNetworks();
    // The caption history. The file opens on first use, not at start-up.
    HistoryStore &history();
    HistoryRecorder &historyRecorder();
    [[nodiscard]] QString historyPath() const;

private:
    Dependencies m_deps;
    std::optional<bool> m_isTallScreen;
    std::unique_ptr<UserDefaultService> m_userDefault;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
    std::unique_ptr<RemoteConfigClient> m_configClient;
    std::unique_ptr<RemoteConfigManager> m_remoteConfigManager;
    std::unique_ptr<ModelManager> m_modelManager;
    std::unique_ptr<NetworkTimeService> m_networkTime;
    std::unique_ptr<ThumbnailStore> m_thumbnails;
    std::unique_ptr<PhotoPreparationQueue> m_photoPreparation;
    std::unique_ptr<APIClient> m_apiClient;
    std::unique_ptr<CaptionGenerator> m_captionGenerator;
    std::unique_ptr<CaptionFitter> m_captionFitter;
    std::unique_ptr<HomeViewModel> m_homeViewModel;
    std::unique_ptr<MailController> m_mailController;
    std::unique_ptr<SecretStore> m_keyring;
    std::unique_ptr<SecretStore> m_secretFile;
    std::unique_ptr<CaptionServiceSettings> m_captionService;
    std::unique_ptr<ServiceProbe> m_serviceProbe;
    std::unique_ptr<CaptionNetworks> m_captionNetworks;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<HistoryRecorder> m_historyRecorder;
};
