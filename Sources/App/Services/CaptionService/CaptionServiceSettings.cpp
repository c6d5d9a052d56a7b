#include "Services/CaptionService/CaptionServiceSettings.h"

#include "Services/CaptionService/SecretStore.h"
#include "Services/Settings/UserDefaultService.h"

#include <QHostAddress>
#include <QPointer>
#include <QUrl>

#include <utility>

CaptionServiceSettings::CaptionServiceSettings(UserDefaultService &userDefault, SecretStore *keyring,
                                               SecretStore &file, QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_keyring(keyring)
    , m_file(file)
{
}

QString CaptionServiceSettings::keyFor(const QString &appKey) const
{
    if (!m_key.isEmpty())
        return m_key;
    return endpoint().isEmpty() ? appKey : QString();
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
    if (!url.isValid() || url.isRelative() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("Enter an address starting with http:// or https://");
    if (url.host().isEmpty())
        return QStringLiteral("The address has no server name");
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
    const auto settle = [self, generation](const QString &key, KeyPlace place) {
        if (!self)
            return;
        if (generation == self->m_keyGeneration) {
            self->m_key = key;
            self->m_keyPlace = key.isEmpty() ? KeyPlace::None : place;
        }
        self->m_keyLoaded = true;
        self->m_keyLoading = false;
        Q_EMIT self->changed();
        // A waiter may start another wait, or destroy this object.
        const std::vector<std::function<void()>> waiting = std::exchange(self->m_waiting, {});
        for (const auto &ready : waiting)
            ready();
    };
    const auto fromFile = [self, settle] {
        if (!self)
            return;
        self->m_file.read(KeyName, [settle](const SecretStore::Answer &answer) {
            settle(answer.ok ? answer.value : QString(), KeyPlace::File);
        });
    };
    if (!m_keyring)
        return fromFile();
    m_keyring->read(KeyName, [settle, fromFile](const SecretStore::Answer &answer) {
        if (!answer.ok || answer.value.isEmpty())
            return fromFile(); // no keyring, or a key saved while there was none
        settle(answer.value, KeyPlace::Keyring);
    });
}

void CaptionServiceSettings::whenKeyLoaded(std::function<void()> ready)
{
    if (m_keyLoaded)
        return ready();
    m_waiting.push_back(std::move(ready));
    load();
}

bool CaptionServiceSettings::setEndpoint(const QString &text)
{
    if (!endpointProblem(text).isEmpty())
        return false;
    m_userDefault.serviceEndpoint.set(text.trimmed());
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
    ++m_keyGeneration;
    m_key = key.trimmed();
    Q_EMIT changed();
    QPointer<CaptionServiceSettings> self(this);
    const QString value = m_key;
    if (value.isEmpty()) {
        // Gone from both places.
        m_keyPlace = KeyPlace::None;
        m_file.remove(KeyName, [](const SecretStore::Answer &) {});
        if (m_keyring)
            m_keyring->remove(KeyName, [](const SecretStore::Answer &) {});
        if (done)
            done(true, {});
        return;
    }
    if (!m_keyring)
        return storeInFile(value, done);
    m_keyring->write(KeyName, value, [self, value, done](const SecretStore::Answer &answer) {
        if (!self)
            return;
        if (!answer.ok)
            return self->storeInFile(value, done);
        // In the keyring now: no copy stays behind in a file.
        self->m_file.remove(KeyName, [](const SecretStore::Answer &) {});
        self->m_keyPlace = KeyPlace::Keyring;
        Q_EMIT self->changed();
        if (done)
            done(true, {});
    });
}

void CaptionServiceSettings::storeInFile(const QString &key, const Done &done)
{
    QPointer<CaptionServiceSettings> self(this);
    m_file.write(KeyName, key, [self, done](const SecretStore::Answer &answer) {
        if (!self)
            return;
        self->m_keyPlace = answer.ok ? KeyPlace::File : KeyPlace::None;
        Q_EMIT self->changed();
        if (done)
            done(answer.ok, answer.error);
    });
}

void CaptionServiceSettings::clear(Done done)
{
    m_userDefault.serviceEndpoint.set(QString());
    m_userDefault.serviceModel.set(QString());
    setKey(QString(), std::move(done));
}
