/*
 * Builds the app's services on demand and wires them together. A service's accessor creates its
 * object when the pointer is still null, asking other accessors for what the constructor needs, so
 * one call to homeViewModel() also brings up the settings, remote configuration, models, network
 * time and API client. The accessors take no lock, so first use must not happen on two threads at
 * once. Because services are handed references to one another, the destructor releases them in a
 * set order.
 */
#include "Services/AppServices.h"
#include "Services/Mail/MailController.h"

#include "Bases/Reactive/Scheduler.h"
#include "Platform/Platform.h"
#include "Platform/Keychain/KeychainSecretStore.h"
#include "Services/App/AppRouter.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/CaptionService/FileSecretStore.h"
#include "Services/CaptionService/ServiceProbe.h"
#include "Services/Captions/CaptionNetworks.h"
#include "Services/Generation/APIClient.h"
#include "Services/Generation/CaptionFitter.h"
#include "Services/Generation/CaptionGenerator.h"
#include "Services/History/HistoryRecorder.h"
#include "Services/History/HistoryStore.h"
#include "Services/Image/PhotoPreparationQueue.h"
#include "Services/Image/ThumbnailStore.h"
#include "Services/NetworkTime/NetworkTimeClient.h"
#include "Services/NetworkTime/NetworkTimeService.h"
#include "Services/NetworkTime/SntpClient.h"
#include "Services/RemoteConfig/Client/RemoteConfigClientImpl.h"
#include "Services/Options/ModelManagerImpl.h"
#include "Services/RemoteConfig/RemoteConfigClient.h"
#include "Services/RemoteConfig/RemoteConfigManagerImpl.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Generation/HomeViewModel.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QStandardPaths>

AppServices::AppServices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // The platform is not checked here, since the command line runs without one; platform()
    // asserts it when asked.
    Q_ASSERT(m_deps.scheduler);
}

// A new service needs its line above those of the services passed to its constructor: the recorder
// goes before the history and the generator, the fitter before the generator, the generator before
// the API client. The settings and our own network manager are not listed; as members declared
// ahead of the others they are destroyed after this body, when their users are gone.
AppServices::~AppServices()
{
    // Users before what they use.
    m_historyRecorder.reset();
    m_history.reset();
    m_homeViewModel.reset();
    m_captionNetworks.reset();
    m_captionFitter.reset();
    m_captionGenerator.reset();
    m_apiClient.reset();
    m_serviceProbe.reset();
    m_captionService.reset();
    m_secretFile.reset();
    m_keyring.reset();
    m_networkTime.reset();
    m_modelManager.reset();
    m_remoteConfigManager.reset();
    m_configClient.reset();
}

std::unique_ptr<RemoteConfigClient> AppServices::makeRealConfigClient(AppServices &services)
{
    RemoteConfigClientOptions options;
    options.source = services.deployment().configUrl;
    options.stream = services.deployment().configStreamUrl;
    options.storageFolder = QDir(services.dataDir()).filePath(QStringLiteral("remote-config"));
    return std::make_unique<RemoteConfigClientImpl>(services.network(), options);
}

std::unique_ptr<NetworkTimeClient> AppServices::makeRealTimeClient(AppServices &services)
{
    // The last time believed, kept across runs: the first answer of a run is held against it.
    auto client = std::make_unique<SntpClient>();
    UserDefaultService &store = services.userDefault();
    const NetworkTimeReferenceModel kept = store.networkTimeReference.get();
    // A time of zero means nothing has been kept yet. The settings hold milliseconds and the
    // client nanoseconds, hence the factor: 1,500 kept becomes 1,500,000,000 here and is divided
    // back when stored.
    if (kept.time > 0)
        client->setLastGood(SntpClient::Reference{kept.time * 1'000'000, kept.boot * 1'000'000, kept.bootId});
    // The client is also the context object, so the connection ends with it. The settings are
    // captured by reference and must outlive the client, which the destructor's order ensures.
    QObject::connect(client.get(), &SntpClient::believed, client.get(), [&store](const SntpClient::Reference &r) {
        store.networkTimeReference.set(NetworkTimeReferenceModel{r.networkNs / 1'000'000, r.bootNs / 1'000'000, r.bootId});
    });
    return client;
}

QString AppServices::dataDir() const
{
    return m_deps.dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                    : m_deps.dataDir;
}

bool AppServices::isTallScreen()
{
    // The optional tells "not measured yet" from a measured false.
    if (!m_isTallScreen)
        m_isTallScreen = AppRouter::isTallScreen(platform().screenSize());
    return *m_isTallScreen;
}

UserDefaultService &AppServices::userDefault()
{
    if (!m_userDefault)
        m_userDefault = std::make_unique<UserDefaultService>(
            m_deps.settingsPath.isEmpty() ? UserDefaultService::defaultFilePath() : m_deps.settingsPath);
    return *m_userDefault;
}

QNetworkAccessManager &AppServices::network()
{
    // A manager supplied by the caller is used as it is and stays the caller's; the time limit
    // below applies only to our own.
    if (m_deps.network)
        return *m_deps.network;
    if (!m_ownNetwork) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        // A transfer that stalls this long fails (OperationCanceledError).
        m_ownNetwork->setTransferTimeout(60000);
    }
    return *m_ownNetwork;
}

RemoteConfigManager &AppServices::remoteConfig()
{
    if (!m_remoteConfigManager) {
        // There is no fallback here: the caller has to set the factory, to makeRealConfigClient
        // for the real source. The factory may use network() or userDefault(), but must not call
        // remoteConfig(), which would start over because the manager is still null.
        Q_ASSERT(m_deps.makeConfigClient);
        m_configClient = m_deps.makeConfigClient(*this);
        m_remoteConfigManager = std::make_unique<RemoteConfigManagerImpl>(userDefault(), *m_configClient, &scheduler());
    }
    return *m_remoteConfigManager;
}

ModelManager &AppServices::modelManager()
{
    if (!m_modelManager)
        m_modelManager = std::make_unique<ModelManagerImpl>(userDefault(), remoteConfig());
    return *m_modelManager;
}

NetworkTimeService &AppServices::networkTime()
{
    if (!m_networkTime) {
        Q_ASSERT(m_deps.makeTimeClient);
        // The service takes ownership of the time client, unlike the configuration client, which
        // is kept in a member here and lent to its manager.
        m_networkTime = std::make_unique<NetworkTimeService>(m_deps.makeTimeClient(*this), deployment().ntpHost,
                                                             deployment().ntpPort);
    }
    return *m_networkTime;
}

CaptionGenerator &AppServices::captionGenerator()
{
    // C++ leaves the order of these argument calls open. That does no harm, because each accessor
    // first creates whatever it depends on.
    if (!m_captionGenerator)
        m_captionGenerator = std::make_unique<CaptionGenerator>(userDefault(), remoteConfig(), modelManager(),
                                                                networkTime(), apiClient());
    return *m_captionGenerator;
}

CaptionFitter &AppServices::captionFitter()
{
    if (!m_captionFitter)
        m_captionFitter = std::make_unique<CaptionFitter>(userDefault(), remoteConfig(), modelManager(), apiClient(),
                                                          captionGenerator());
    return *m_captionFitter;
}

QString AppServices::historyPath() const
{
    return QDir(dataDir()).filePath(QStringLiteral("history.sqlite"));
}

HistoryStore &AppServices::history()
{
    if (!m_history) {
        m_history = std::make_unique<HistoryStore>(historyPath());
        m_history->open();
    }
    return *m_history;
}

HistoryRecorder &AppServices::historyRecorder()
{
    if (!m_historyRecorder)
        m_historyRecorder = std::make_unique<HistoryRecorder>(history(), captionGenerator());
    return *m_historyRecorder;
}

HomeViewModel &AppServices::homeViewModel()
{
    if (!m_homeViewModel) {
        m_homeViewModel = std::make_unique<HomeViewModel>(userDefault(), captionGenerator());
        // Passed as a function, not an object, so that building the view model need not open the
        // history file; the first call creates the recorder and, through it, the store.
        m_homeViewModel->setHistory([this] { return &historyRecorder(); });
    }
    return *m_homeViewModel;
}

APIClient &AppServices::apiClient()
{
    if (!m_apiClient) {
        m_apiClient = std::make_unique<APIClient>(remoteConfig(), network(), scheduler(), deployment().localApiKey);
        // This also creates the caption service, so the first use of the API client sets up the
        // keyring and the secrets file store too. The reverse must not happen: captionService()
        // can't depend on apiClient() without a cycle.
        m_apiClient->setUserService(&captionService());
    }
    return *m_apiClient;
}

ThumbnailStore &AppServices::thumbnails()
{
    // Takes no other service, like the photo queue below, so it needs no place in the destructor's
    // order.
    if (!m_thumbnails)
        m_thumbnails = std::make_unique<ThumbnailStore>();
    return *m_thumbnails;
}

PhotoPreparationQueue &AppServices::photoPreparation()
{
    if (!m_photoPreparation)
        m_photoPreparation = std::make_unique<PhotoPreparationQueue>();
    return *m_photoPreparation;
}

// Needs a platform, so a run without one must not ask for it.
MailController &AppServices::mailController()
{
    if (!m_mailController)
        m_mailController = std::make_unique<MailController>(platform());
    return *m_mailController;
}

CaptionServiceSettings &AppServices::captionService()
{
    if (!m_captionService) {
        // A missing factory selects the desktop's keyring, while a factory that answers null
        // leaves m_keyring null. That is why the keyring is passed on as a pointer and the file
        // store, which is there in both cases, as a reference. Both stay owned here and have to
        // outlive the settings object.
        m_keyring = m_deps.makeKeyring ? m_deps.makeKeyring(*this)
                                       : std::make_unique<KeychainSecretStore>(QStringLiteral("Quillora"));
        m_secretFile = std::make_unique<FileSecretStore>(QDir(dataDir()).filePath(QStringLiteral("secrets")));
        m_captionService = std::make_unique<CaptionServiceSettings>(userDefault(), m_keyring.get(), *m_secretFile);
    }
    return *m_captionService;
}

ServiceProbe &AppServices::serviceProbe()
{
    if (!m_serviceProbe)
        m_serviceProbe = std::make_unique<ServiceProbe>(network());
    return *m_serviceProbe;
}

// Asking for the badges creates the remote configuration as well, so hasRemoteConfig() is true
// afterwards.
CaptionNetworks &AppServices::captionNetworks()
{
    if (!m_captionNetworks)
        m_captionNetworks = std::make_unique<CaptionNetworks>(userDefault(), remoteConfig());
    return *m_captionNetworks;
}
