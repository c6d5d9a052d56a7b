#pragma once

#include "Services/RemoteConfig/Client/ConfigCache.h"
#include "Services/RemoteConfig/Client/RemoteConfigClientOptions.h"
#include "Services/RemoteConfig/Client/SourceReply.h"
#include "Services/RemoteConfig/RemoteConfigClient.h"

#include <QList>
#include <QPointer>

class QNetworkAccessManager;
class ConfigFileWatcher;
class HttpDocumentRequest;
class ServerSentEventStream;

// Our own configuration client, for whatever a publisher already runs: an
// HTTP(S) server with ETags (a static file behind nginx is enough), a local
// file or the configuration bundled into the app.
//
// Fetched values, their fetch time and ETag persist in the storage folder; a
// fetch younger than the expiration makes no request, an older one asks with
// If-None-Match and a 304 keeps the values; a minimum fetch interval, when set,
// widens that window. Fetches run one after the other,
// so a fetch queued behind another sees that one's result in the cache.
// Realtime: each event of the stream (or each change of a file: source)
// fetches past the cache and then calls the update listeners. The stream
// starts with the first listener, so a run without listeners opens none.
// The client reports through its completions and prints nothing.
class RemoteConfigClientImpl final : public RemoteConfigClient
{
    Q_OBJECT
public:
    RemoteConfigClientImpl(QNetworkAccessManager &network, RemoteConfigClientOptions options,
                           QObject *parent = nullptr);
    ~RemoteConfigClientImpl() override;

    void setMinimumFetchInterval(qint64 seconds) override { m_minimumFetchInterval = seconds; }
    void fetch(qint64 expirationSeconds, Completion completion) override;
    void activate(Completion completion) override;
    QString activateStandIn() override;
    void addOnConfigUpdateListener(Completion listener) override;

    [[nodiscard]] QString stringValue(const QString &key) const override { return m_active.value(key); }
    [[nodiscard]] bool boolValue(const QString &key) const override { return isTruthy(m_active.value(key)); }
    [[nodiscard]] QByteArray dataValue(const QString &key) const override { return m_active.value(key).toUtf8(); }

private:
    struct PendingFetch
    {
        bool pastCache = false;
        qint64 expirationSeconds = 0;
        Completion completion;
    };

    void runNextFetch();
    void requestDocument(std::function<void(const Result<SourceReply> &)> done);
    std::optional<Error> store(const Result<SourceReply> &reply);
    void refreshForUpdate();
    void startRealtime();
    [[nodiscard]] bool isFresh(qint64 expirationSeconds) const;
    [[nodiscard]] bool isBundled() const;
    [[nodiscard]] qint64 now() const;
    void deliver(const Completion &completion, const std::optional<Error> &error);

    QNetworkAccessManager &m_network;
    RemoteConfigClientOptions m_options;
    ConfigCache m_cache;
    std::optional<FetchedConfig> m_fetched;
    ConfigEntries m_active;
    // Whether the cache's files hold these (read from them, or written since).
    bool m_fetchedOnDisk = false;
    bool m_activeOnDisk = false;
    qint64 m_minimumFetchInterval = 0;

    QList<PendingFetch> m_queue;
    bool m_fetching = false;
    QPointer<HttpDocumentRequest> m_request;

    QList<Completion> m_listeners;
    ServerSentEventStream *m_stream = nullptr;
    ConfigFileWatcher *m_fileWatcher = nullptr;
};
