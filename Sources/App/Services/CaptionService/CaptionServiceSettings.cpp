/*
 * Holds the user's choice of caption service and decides which requests may carry their key.
 * Endpoint and model are read from the preferences on each call, while the key and its origin are
 * cached here and kept asynchronously through ServiceKeyStorage. Setting or clearing the key
 * changes memory first, then the store, and raises m_keyGeneration; an answer that comes back
 * under an older number leaves the newer state alone. Until the stored key is loaded or a new one
 * set, keyFor has none to give for a user's endpoint, so whenKeyLoaded comes first.
 */
#include "Services/CaptionService/CaptionServiceSettings.h"

#include "Services/Generation/ServiceRequest.h"
#include "Services/Settings/UserDefaultService.h"

#include <QHostAddress>
#include <QPointer>
#include <QUrl>

#include <utility>

CaptionServiceSettings::CaptionServiceSettings(UserDefaultService &userDefault, SecretStore *keyring,
                                               SecretStore &file, QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_storage(std::make_unique<ServiceKeyStorage>(userDefault, keyring, file))
{
}

CaptionServiceSettings::~CaptionServiceSettings() = default;

QString CaptionServiceSettings::keyFor(const QString &destination, const QString &appKey) const
{
    if (endpoint().isEmpty())
        return appKey;
    if (m_key.isEmpty() || !ServiceRequest::sameOrigin(QUrl(m_keyOrigin), QUrl(destination.trimmed())))
        return {};
    return m_key;
}

bool CaptionServiceSettings::keyAwaitsDecision() const
{
    // Compares origins, not whole addresses: a new path on the same server keeps the key usable,
    // while a move from port 8080 to 9090 holds it back.
    return !m_key.isEmpty() && !endpoint().isEmpty()
           && !ServiceRequest::sameOrigin(QUrl(m_keyOrigin), QUrl(endpoint()));
}

QString CaptionServiceSettings::endpoint() const
{
    return m_userDefault.serviceEndpoint.get();
}

QString CaptionServiceSettings::model() const
{
    return m_userDefault.serviceModel.get();
}

QString CaptionServiceSettings::endpointProblem(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A scheme left out is caught here: localhost:8080 parses as an address with the scheme
    // localhost.
    if (!url.isValid() || url.isRelative() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return tr("Enter an address starting with http:// or https://");
    if (url.host().isEmpty())
        return tr("The address has no server name");
    return {};
}

bool CaptionServiceSettings::travelsUnencrypted(const QString &endpoint)
{
    const QUrl url(endpoint.trimmed(), QUrl::StrictMode);
    if (url.scheme().toLower() != QLatin1String("http") || url.host().isEmpty())
        return false; // not plain http, or not an address at all
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return false;
    const QHostAddress address(host);
    // No name is looked up: a host name leaves the address null and counts as another machine,
    // even if it would resolve to loopback.
    return address.isNull() || !address.isLoopback();
}

void CaptionServiceSettings::load()
{
    if (m_keyLoaded || m_keyLoading)
        return;
    m_keyLoading = true;
    // A key set while the stored one is on its way wins over it.
    const quint64 generation = m_keyGeneration;
    QPointer<CaptionServiceSettings> self(this);
    // Used only when the store has a key with no record of its origin: it is then taken to belong
    // to the present endpoint.
    const QString legacyOrigin = ServiceRequest::origin(QUrl(endpoint()));
    m_storage->load(legacyOrigin, [self, generation](const ServiceKeyStorage::Loaded &loaded) {
        if (!self)
            return;
        if (generation == self->m_keyGeneration) {
            self->m_key = loaded.key;
            self->m_keyOrigin = loaded.origin;
            self->m_keyPlace = loaded.place;
            self->m_keyProblem = loaded.problem;
        }
        // Set even if a newer key won, so that waiters are released, and before changed(), so that
        // a slot calling whenKeyLoaded is served at once.
        self->m_keyLoaded = true;
        self->m_keyLoading = false;
        Q_EMIT self->changed();
        // A waiter may start another wait, or destroy this object.
        const std::vector<std::function<void()>> waiting = std::exchange(self->m_waiting, {});
        for (const auto &ready : waiting)
            ready();
    });
}

void CaptionServiceSettings::whenKeyLoaded(std::function<void()> ready)
{
    if (m_keyLoaded)
        return ready();
    // Queued before load(), which can finish inside the call: with a recorded place of none and
    // nothing left to remove, no store is asked.
    m_waiting.push_back(std::move(ready));
    load();
}

bool CaptionServiceSettings::setEndpoint(const QString &text)
{
    if (!endpointProblem(text).isEmpty())
        return false;
    const QString endpoint = text.trimmed();
    m_userDefault.serviceEndpoint.set(endpoint);
    // No address, no key: it would go wherever the configuration says.
    if (endpoint.isEmpty() && (!m_key.isEmpty() || !m_keyLoaded))
        clearKey({});
    Q_EMIT changed();
    return true;
}

void CaptionServiceSettings::setModel(const QString &text)
{
    m_userDefault.serviceModel.set(text.trimmed());
    Q_EMIT changed();
}

void CaptionServiceSettings::setKey(const QString &key, Done done)
{
    const QString value = key.trimmed();
    if (value.isEmpty())
        return clearKey(done);
    const QString origin = ServiceRequest::origin(QUrl(endpoint()));
    if (origin.isEmpty()) {
        // Raised though nothing is saved: a late answer from an earlier save cannot replace this
        // message. A key already in memory stays.
        ++m_keyGeneration;
        m_keyProblem = tr("Enter the service's address first: a key is kept for one address.");
        Q_EMIT changed();
        if (done)
            done(false, m_keyProblem);
        return;
    }
    ++m_keyGeneration;
    m_key = value;
    m_keyOrigin = origin;
    m_keyProblem.clear();
    Q_EMIT changed();
    const quint64 generation = m_keyGeneration;
    QPointer<CaptionServiceSettings> self(this);
    m_storage->save(value, origin, [self, generation, done](KeyPlace place, const QString &problem) {
        if (self && generation == self->m_keyGeneration) {
            self->m_keyPlace = place;
            self->m_keyProblem = problem;
            Q_EMIT self->changed();
        }
        // Outside the check above, so a save overtaken by a newer key still reports. A key that
        // went to the file counts as success, even with a problem to show.
        if (done)
            done(place != KeyPlace::None, problem);
    });
}

void CaptionServiceSettings::keepKeyForEndpoint()
{
    const QString origin = ServiceRequest::origin(QUrl(endpoint()));
    if (m_key.isEmpty() || origin.isEmpty())
        return;
    m_keyOrigin = origin;
    m_storage->rebind(origin);
    Q_EMIT changed();
}

void CaptionServiceSettings::clearKey(const Done &done)
{
    // Memory is emptied before the store answers, so keyFor stops giving the old key at once. The
    // new number also keeps a pending load from bringing it back.
    ++m_keyGeneration;
    m_key.clear();
    m_keyOrigin.clear();
    m_keyPlace = KeyPlace::None;
    m_keyProblem.clear();
    // A read still on its way ends the wait for the key, with none.
    Q_EMIT changed();
    const quint64 generation = m_keyGeneration;
    QPointer<CaptionServiceSettings> self(this);
    m_storage->clear([self, generation, done](const QString &problem) {
        if (self && generation == self->m_keyGeneration) {
            self->m_keyProblem = problem;
            Q_EMIT self->changed();
        }
        if (done)
            done(problem.isEmpty(), problem);
    });
}

void CaptionServiceSettings::clear(Done done)
{
    // Both preferences go first, so the changed() that clearKey emits already shows all three
    // empty.
    m_userDefault.serviceEndpoint.set(QString());
    m_userDefault.serviceModel.set(QString());
    clearKey(done);
}
