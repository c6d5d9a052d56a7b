#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>

class SecretStore;
class UserDefaultService;
struct ServiceKeyModel;

// Where the user's service key is kept: the desktop's keyring, or, where the
// keyring cannot keep it, a file only its owner can read; never both. The
// preferences record which place holds it and the address it belongs to
// (`serviceKey`), so a start reads that place only: a copy left behind where
// removing it failed is never read back, and the next start tries to remove
// it again. Every fault comes back with its reason, for the service screen.
//
// Operations run one after another in the order asked, each to its end, so a
// read that was slow cannot land on top of a key saved after it.
class ServiceKeyStorage : public QObject
{
    Q_OBJECT
public:
    enum class Place { None, Keyring, File };
    struct Loaded
    {
        QString key; // empty: none
        QString origin;
        Place place = Place::None;
        QString problem; // empty, or what went wrong
    };
    using LoadDone = std::function<void(const Loaded &)>;
    // `place` is where the key is now: None when it could be saved nowhere.
    using SaveDone = std::function<void(Place place, const QString &problem)>;
    using ClearDone = std::function<void(const QString &problem)>;

    static inline const QString KeyName = QStringLiteral("service-key");

    // `keyring` may be null (no keyring support): the file is used then.
    ServiceKeyStorage(UserDefaultService &userDefault, SecretStore *keyring, SecretStore &file,
                      QObject *parent = nullptr);
    ~ServiceKeyStorage() override;

    // Reads the key from where the record says. A key stored before keys had
    // an address is adopted for `legacyOrigin`, or removed when that is empty
    // (it went to whatever the configuration named).
    void load(const QString &legacyOrigin, LoadDone done);
    // Keeps `key` for `origin`: in the keyring, else in the file; the other
    // place is emptied.
    void save(const QString &key, const QString &origin, SaveDone done);
    // Removes the key from both places.
    void clear(ClearDone done);
    // The key stays where it is and belongs to `origin` from now on.
    void rebind(const QString &origin);

private:
    using Step = std::function<void(std::function<void()> next)>;
    void enqueue(Step step);
    void runNext();

    void loadRecorded(const ServiceKeyModel &record, const LoadDone &done, const std::function<void()> &next);
    void loadLegacy(const QString &legacyOrigin, const LoadDone &done, const std::function<void()> &next);
    void saveToFile(const QString &key, const QString &origin, const QString &keyringError, const SaveDone &done,
                    const std::function<void()> &next);
    // Tries to remove the key from the places the record marks stale; clears
    // the marks that succeed and answers why the others failed ("" for none).
    using RemovalDone = std::function<void(const QString &keyringError, const QString &fileError)>;
    void removeStale(RemovalDone done);
    static QString removalProblem(const QString &keyringError, const QString &fileError);
    void record(const ServiceKeyModel &record);

    UserDefaultService &m_userDefault;
    SecretStore *m_keyring;
    SecretStore &m_file;
    std::deque<Step> m_steps;
    bool m_running = false;
};
