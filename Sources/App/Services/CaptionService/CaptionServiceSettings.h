#pragma once

#include "Services/CaptionService/ServiceKeyStorage.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class SecretStore;
class UserDefaultService;

// The caption service the user chose in the app: endpoint, model and key.
// A value set here wins over the remote configuration's; an empty one falls
// back to it, with one exception: the app's own key goes to the app's own
// service only, never to an endpoint the user named (see keyFor). The
// endpoint and the model are preferences; the key is kept by ServiceKeyStorage
// (the desktop's keyring, or a file only its owner can read) and in memory
// while the app runs. It is never printed.
//
// A key belongs to the address it was entered for (its origin: scheme, host
// and port) and is sent there only. Moving the endpoint elsewhere leaves the
// key unsent until the user keeps it for the new address (keepKeyForEndpoint)
// or it is cleared; an empty endpoint clears it.
//
// The stored key is read on first need (a request, the service screen), not
// when the app starts: most people never set one, and the keyring's client
// libraries cost memory and a bus round trip for nothing then.
class CaptionServiceSettings : public QObject
{
    Q_OBJECT
public:
    using KeyPlace = ServiceKeyStorage::Place;
    using Done = std::function<void(bool ok, const QString &error)>;

    // `keyring` may be null (no keyring support): the file store is used then.
    CaptionServiceSettings(UserDefaultService &userDefault, SecretStore *keyring, SecretStore &file,
                           QObject *parent = nullptr);
    ~CaptionServiceSettings() override;

    [[nodiscard]] QString endpoint() const;
    [[nodiscard]] QString model() const;
    [[nodiscard]] QString key() const { return m_key; }
    // Where the key is kept; None with a key set: it could be saved nowhere.
    [[nodiscard]] KeyPlace keyPlace() const { return m_keyPlace; }
    // The origin the key was entered for ("" without a key).
    [[nodiscard]] QString keyOrigin() const { return m_keyOrigin; }
    // What went wrong keeping, reading or removing the key, with the reason;
    // empty when nothing did.
    [[nodiscard]] QString keyProblem() const { return m_keyProblem; }
    [[nodiscard]] bool isKeyLoaded() const { return m_keyLoaded; }
    // A key is set for another address than the endpoint's: it is sent
    // nowhere until kept for the new one or cleared.
    [[nodiscard]] bool keyAwaitsDecision() const;
    // The key a request to `destination` carries. To the app's own service
    // (no endpoint set here) the app's key, `appKey`; to the user's endpoint
    // their key if it was entered for that origin, else none: a server they
    // named, a local one most often, must not receive the key of the service
    // the app is deployed with, nor one meant for another server.
    [[nodiscard]] QString keyFor(const QString &destination, const QString &appKey) const;

    // Why the text is not an endpoint ("" when it is one, or when it is empty:
    // empty clears). Only an absolute http or https URL with a host is.
    [[nodiscard]] static QString endpointProblem(const QString &text);
    // Plain http to another machine: the key and the photos would cross the
    // network unencrypted.
    [[nodiscard]] static bool travelsUnencrypted(const QString &endpoint);

    // Reads the stored key, once; changed() follows. Later calls do nothing.
    void load();
    // Runs `ready` once the stored key is known: now when it is, else after
    // the read load() starts (on this object's thread).
    void whenKeyLoaded(std::function<void()> ready);
    // False, and nothing stored, when the text is not an endpoint. An empty
    // one clears the key too.
    bool setEndpoint(const QString &text);
    void setModel(const QString &text);
    // The key for the endpoint as it is now. Without an endpoint nothing is
    // kept: `done` says so. `done` also says when the key could be saved
    // nowhere (it is then used until the app quits).
    void setKey(const QString &key, Done done = {});
    // The key set for another address goes with the endpoint as it is now.
    void keepKeyForEndpoint();
    // "Use the app's service": all three cleared.
    void clear(Done done = {});

Q_SIGNALS:
    void changed();

private:
    void clearKey(const Done &done);

    UserDefaultService &m_userDefault;
    std::unique_ptr<ServiceKeyStorage> m_storage;
    QString m_key;
    QString m_keyOrigin;
    QString m_keyProblem;
    KeyPlace m_keyPlace = KeyPlace::None;
    bool m_keyLoaded = false;
    bool m_keyLoading = false;
    std::vector<std::function<void()>> m_waiting; // whenKeyLoaded callers
    quint64 m_keyGeneration = 0;
};
