#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class SecretStore;
class UserDefaultService;

// The caption service the user chose in the app: endpoint, model and key.
// A value set here wins over the remote configuration's; an empty one falls
// back to it, with one exception: the app's own key goes to the app's own
// service only, never to an endpoint the user named (see keyFor). The
// endpoint and the model are preferences; the key is kept in the desktop's
// keyring, or, where no keyring answers, in a file only its owner can read,
// and in memory while the app runs. It is never printed.
// The stored key is read on first need (a request, the service screen), not
// when the app starts: most people never set one, and the keyring's client
// libraries cost memory and a bus round trip for nothing then.
class CaptionServiceSettings : public QObject
{
    Q_OBJECT
public:
    enum class KeyPlace { None, Keyring, File };
    using Done = std::function<void(bool ok, const QString &error)>;

    static inline const QString KeyName = QStringLiteral("service-key");

    // `keyring` may be null (no keyring support): the file store is used then.
    CaptionServiceSettings(UserDefaultService &userDefault, SecretStore *keyring, SecretStore &file,
                           QObject *parent = nullptr);

    [[nodiscard]] QString endpoint() const;
    [[nodiscard]] QString model() const;
    [[nodiscard]] QString key() const { return m_key; }
    [[nodiscard]] KeyPlace keyPlace() const { return m_keyPlace; }
    [[nodiscard]] bool isKeyLoaded() const { return m_keyLoaded; }
    // The key a request carries: the user's own when set. Without one, the
    // app's key (`appKey`) for the app's own endpoint, and none at all for an
    // endpoint the user set: a server they named, a local one most often,
    // must not receive the key of the service the app is deployed with.
    [[nodiscard]] QString keyFor(const QString &appKey) const;

    // Why the text is not an endpoint ("" when it is one, or when it is empty:
    // empty clears). Only an absolute http or https URL with a host is.
    [[nodiscard]] static QString endpointProblem(const QString &text);
    // Plain http to another machine: photos would cross the network unencrypted.
    [[nodiscard]] static bool travelsUnencrypted(const QString &endpoint);

    // Reads the stored key, once; changed() follows. Later calls do nothing.
    void load();
    // Runs `ready` once the stored key is known: now when it is, else after
    // the read load() starts (on this object's thread).
    void whenKeyLoaded(std::function<void()> ready);
    // False, and nothing stored, when the text is not an endpoint.
    bool setEndpoint(const QString &text);
    void setModel(const QString &text);
    void setKey(const QString &key, Done done = {});
    // "Use the app's service": all three cleared.
    void clear(Done done = {});

Q_SIGNALS:
    void changed();

private:
    void storeInFile(const QString &key, const Done &done);

    UserDefaultService &m_userDefault;
    SecretStore *m_keyring;
    SecretStore &m_file;
    QString m_key;
    KeyPlace m_keyPlace = KeyPlace::None;
    bool m_keyLoaded = false;
    bool m_keyLoading = false;
    std::vector<std::function<void()>> m_waiting; // whenKeyLoaded callers
    quint64 m_keyGeneration = 0;
};
