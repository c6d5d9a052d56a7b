#include "Services/RemoteConfig/Client/RemoteConfigClientImpl.h"

#include "Services/RemoteConfig/Client/ConfigFileWatcher.h"
#include "Services/RemoteConfig/Client/HttpDocumentRequest.h"
#include "Services/RemoteConfig/Client/LocalDocumentSource.h"
#include "Services/RemoteConfig/Client/ServerSentEventStream.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <algorithm>

RemoteConfigClientImpl::RemoteConfigClientImpl(QNetworkAccessManager &network, RemoteConfigClientOptions options,
                                               QObject *parent)
    : RemoteConfigClient(parent)
    , m_network(network)
    , m_options(std::move(options))
    , m_cache(m_options.storageFolder)
{
    m_fetched = m_cache.loadFetched();
    // Values and validator of another source say nothing about this one.
    if (m_fetched && m_fetched->source != m_options.source.toString())
        m_fetched.reset();
    m_fetchedOnDisk = m_fetched.has_value();
    m_active = m_cache.loadActive();
    m_activeOnDisk = true; // what the file holds, or nothing as a missing file does
}

bool RemoteConfigClientImpl::isBundled() const
{
    return m_options.source.scheme() == QLatin1String("qrc");
}

RemoteConfigClientImpl::~RemoteConfigClientImpl()
{
    delete m_request.data(); // aborts a transfer in flight; its completion is never called
}

qint64 RemoteConfigClientImpl::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentSecsSinceEpoch();
}

void RemoteConfigClientImpl::deliver(const Completion &completion, const std::optional<Error> &error)
{
    // Never inside fetch() or activate(): callers may rely on returning first.
    QMetaObject::invokeMethod(
        this, [completion, error] {
            if (completion)
                completion(error);
        },
        Qt::QueuedConnection);
}

void RemoteConfigClientImpl::fetch(qint64 expirationSeconds, Completion completion)
{
    m_queue.append(PendingFetch{false, expirationSeconds, std::move(completion)});
    runNextFetch();
}

bool RemoteConfigClientImpl::isFresh(qint64 expirationSeconds) const
{
    if (!m_fetched)
        return false;
    // A document compiled into the app is read fresh every time: a copy kept
    // from an earlier build would outlive an upgrade of the app.
    if (isBundled())
        return false;
    const qint64 age = now() - m_fetched->fetchedAt;
    if (age < 0 || age >= std::max(expirationSeconds, m_minimumFetchInterval))
        return false; // a clock set back is no proof of freshness
    // A local file edited since it was read (perhaps while the app was closed) is newer than the copy.
    if (m_options.source.isLocalFile() && LocalDocumentSource::stampOf(m_options.source) != m_fetched->etag)
        return false;
    return true;
}

void RemoteConfigClientImpl::runNextFetch()
{
    while (!m_fetching && !m_queue.isEmpty()) {
        PendingFetch next = m_queue.takeFirst();
        if (!next.pastCache && isFresh(next.expirationSeconds)) {
            deliver(next.completion, std::nullopt);
            continue;
        }
        m_fetching = true;
        requestDocument([this, completion = std::move(next.completion)](const Result<SourceReply> &reply) {
            m_fetching = false;
            deliver(completion, store(reply));
            runNextFetch();
        });
    }
}

void RemoteConfigClientImpl::requestDocument(std::function<void(const Result<SourceReply> &)> done)
{
    const QUrl &source = m_options.source;
    const QString scheme = source.scheme();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) {
        auto *request = new HttpDocumentRequest(m_network, ConfigDocument::MaxBytes, this);
        m_request = request;
        request->start(source, m_fetched ? m_fetched->etag : QString(),
                       [request, done = std::move(done)](const Result<SourceReply> &reply) {
                           request->deleteLater();
                           done(reply);
                       });
        return;
    }
    // Local sources are read from the event loop like a network answer, so
    // every source completes the same way.
    QMetaObject::invokeMethod(
        this,
        [this, done = std::move(done)] {
            const QUrl &url = m_options.source;
            if (LocalDocumentSource::handles(url))
                done(LocalDocumentSource::read(url, ConfigDocument::MaxBytes));
            else
                done(Error::app(QStringLiteral("Unsupported configuration source \"%1\"").arg(url.toString())));
        },
        Qt::QueuedConnection);
}

std::optional<Error> RemoteConfigClientImpl::store(const Result<SourceReply> &reply)
{
    if (!reply.ok())
        return reply.error();

    // The values held are still current: only the fetch time (and a renewed validator) change.
    const auto keep = [this](const QString &etag) -> std::optional<Error> {
        if (!m_fetched)
            return Error::app(QStringLiteral("The configuration source reported no change, but nothing was fetched"));
        m_fetched->fetchedAt = now();
        if (!etag.isEmpty())
            m_fetched->etag = etag;
        m_fetchedOnDisk = m_cache.saveFetched(*m_fetched);
        return std::nullopt;
    };

    if (reply.value().notModified)
        return keep(reply.value().etag);
    Result<ConfigDocument> document = ConfigDocument::decode(reply.value().body);
    if (!document.ok())
        return document.error();
    if (document.value().kind == ConfigDocument::Kind::NoChange)
        return keep(QString()); // our validator still names the values we hold

    FetchedConfig fetched;
    fetched.source = m_options.source.toString();
    fetched.fetchedAt = now();
    fetched.etag = reply.value().etag;
    if (document.value().kind == ConfigDocument::Kind::Entries)
        fetched.entries = std::move(document.value().entries);
    // The bundled document read again at each start usually holds what the
    // cache kept from the last one. Only the fetch time would change, and a
    // bundled document's never counts (see isFresh): the file is left as it
    // is, and the launch spares a write synced to disk.
    const bool alreadyKept = m_fetchedOnDisk && isBundled() && m_fetched && m_fetched->source == fetched.source
                             && m_fetched->etag == fetched.etag && m_fetched->entries == fetched.entries;
    m_fetched = std::move(fetched);
    // A failed write costs a refetch after the next start, nothing more.
    if (!alreadyKept)
        m_fetchedOnDisk = m_cache.saveFetched(*m_fetched);
    return std::nullopt;
}

void RemoteConfigClientImpl::activate(Completion completion)
{
    // Values activated again unchanged are not written again.
    if (m_fetched && !(m_activeOnDisk && m_active == m_fetched->entries)) {
        m_active = m_fetched->entries;
        m_activeOnDisk = m_cache.saveActive(m_active);
    }
    deliver(completion, std::nullopt);
}

QString RemoteConfigClientImpl::activateStandIn()
{
    if (!m_active.isEmpty()) {
        if (!m_fetched)
            return QStringLiteral("cached");
        return QStringLiteral("cached, fetched %1")
            .arg(QDateTime::fromSecsSinceEpoch(m_fetched->fetchedAt, Qt::UTC).toString(Qt::ISODate));
    }
    if (!LocalDocumentSource::handles(m_options.standIn))
        return {};
    const Result<SourceReply> reply = LocalDocumentSource::read(m_options.standIn, ConfigDocument::MaxBytes);
    if (!reply.ok())
        return {};
    Result<ConfigDocument> document = ConfigDocument::decode(reply.value().body);
    if (!document.ok() || document.value().kind != ConfigDocument::Kind::Entries)
        return {};
    // In memory only: the cache keeps what a fetch brings.
    m_active = std::move(document.value().entries);
    m_activeOnDisk = false;
    return QStringLiteral("bundled defaults");
}

void RemoteConfigClientImpl::addOnConfigUpdateListener(Completion listener)
{
    m_listeners.append(std::move(listener));
    startRealtime();
}

void RemoteConfigClientImpl::startRealtime()
{
    if (m_stream || m_fileWatcher)
        return;
    if (!m_options.stream.isEmpty()) {
        m_stream = new ServerSentEventStream(m_network, m_options.stream, m_options.streamOptions, this);
        // Any event means "changed"; its data is not needed. A stream that was
        // down may have missed events, so reopening counts as a change too.
        connect(m_stream, &ServerSentEventStream::eventReceived, this, &RemoteConfigClientImpl::refreshForUpdate);
        connect(m_stream, &ServerSentEventStream::reopened, this, &RemoteConfigClientImpl::refreshForUpdate);
        m_stream->start();
    }
    if (m_options.source.isLocalFile()) {
        m_fileWatcher = new ConfigFileWatcher(m_options.source.toLocalFile(), m_options.fileSettleMs, this);
        connect(m_fileWatcher, &ConfigFileWatcher::changed, this, &RemoteConfigClientImpl::refreshForUpdate);
    }
}

void RemoteConfigClientImpl::refreshForUpdate()
{
    // A change signalled while an earlier one still waits is covered by that one's fetch.
    const bool waiting = std::any_of(m_queue.cbegin(), m_queue.cend(), [](const PendingFetch &p) { return p.pastCache; });
    if (waiting)
        return;
    m_queue.append(PendingFetch{true, 0, [this](const std::optional<Error> &error) {
                                    const QList<Completion> listeners = m_listeners;
                                    for (const Completion &listener : listeners)
                                        listener(error);
                                }});
    runNextFetch();
}
