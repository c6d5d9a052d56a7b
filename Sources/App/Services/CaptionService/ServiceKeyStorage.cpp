/*
 * Keeps the service key in the keyring or a file, with a record in the preferences of which place
 * holds it, for which origin, and where an older copy may remain. load, save, clear and rebind
 * queue a step each; one runs at a time, and the following one starts when the running step calls
 * next. A place marked stale is not read for a key, and removeStale works through such marks
 * before load, save and clear answer. Should this object be destroyed midway, the pending store
 * callbacks return without calling done.
 */
#include "Services/CaptionService/ServiceKeyStorage.h"

#include "Services/CaptionService/SecretStore.h"
#include "Services/Settings/UserDefaultService.h"

#include <QPointer>
#include <QStringList>

namespace {
// These names are stored in the preferences: with one changed, a record written earlier would read
// as Place::None and its key would not be found.
const QString KeyringName = QStringLiteral("keyring");
const QString FileName = QStringLiteral("file");
const QString NoneName = QStringLiteral("none");

ServiceKeyStorage::Place placeNamed(const QString &name)
{
    if (name == KeyringName)
        return ServiceKeyStorage::Place::Keyring;
    if (name == FileName)
        return ServiceKeyStorage::Place::File;
    return ServiceKeyStorage::Place::None;
}

QString sentences(const QStringList &parts)
{
    QStringList kept = parts;
    kept.removeAll(QString());
    return kept.join(QLatin1Char(' '));
}
} // namespace

ServiceKeyStorage::ServiceKeyStorage(UserDefaultService &userDefault, SecretStore *keyring, SecretStore &file,
                                     QObject *parent)
    : QObject(parent)
    , m_userDefault(userDefault)
    , m_keyring(keyring)
    , m_file(file)
{
}

ServiceKeyStorage::~ServiceKeyStorage() = default;

void ServiceKeyStorage::enqueue(Step step)
{
    m_steps.push_back(std::move(step));
    // An idle queue starts the step inside this call, so a caller may have its answer before
    // enqueue returns.
    if (!m_running)
        runNext();
}

void ServiceKeyStorage::runNext()
{
    if (m_steps.empty()) {
        // Cleared only here: a step queued from a done callback, which runs before next, waits its
        // turn.
        m_running = false;
        return;
    }
    m_running = true;
    Step step = std::move(m_steps.front());
    // Taken off before it runs, as a step that calls next at once enters runNext again and must
    // find the following step in front.
    m_steps.pop_front();
    QPointer<ServiceKeyStorage> self(this);
    step([self] {
        if (self)
            self->runNext();
    });
}

void ServiceKeyStorage::record(const ServiceKeyModel &record)
{
    m_userDefault.serviceKey.set(record);
}

void ServiceKeyStorage::removeStale(RemovalDone done)
{
    // Both places are tried, one after the other; a mark is cleared only
    // where the removal succeeded.
    QPointer<ServiceKeyStorage> self(this);
    // Shared by the callbacks, which outlive this call: the keyring's error has to be at hand when
    // the file's turn ends and both are reported.
    auto keyringError = std::make_shared<QString>();
    auto fromFile = [self, keyringError, done] {
        if (!self)
            return;
        if (!self->m_userDefault.serviceKey.get().staleFile)
            return done(*keyringError, {});
        self->m_file.remove(KeyName, [self, keyringError, done](const SecretStore::Answer &answer) {
            if (!self)
                return;
            // Changes this one mark and leaves the rest of the record. After a failure the mark
            // stays, and the next load tries again.
            if (answer.ok)
                self->m_userDefault.serviceKey.change([](ServiceKeyModel &r) { r.staleFile = false; });
            done(*keyringError, answer.ok ? QString() : answer.error);
        });
    };
    const bool staleKeyring = m_userDefault.serviceKey.get().staleKeyring;
    if (staleKeyring && !m_keyring)
        m_userDefault.serviceKey.change([](ServiceKeyModel &r) { r.staleKeyring = false; }); // none to hold one
    if (!staleKeyring || !m_keyring)
        return fromFile();
    m_keyring->remove(KeyName, [self, keyringError, fromFile](const SecretStore::Answer &answer) {
        if (!self)
            return;
        if (answer.ok)
            self->m_userDefault.serviceKey.change([](ServiceKeyModel &r) { r.staleKeyring = false; });
        else
            *keyringError = answer.error;
        // Goes on to the file whether or not the keyring gave way, so one failure does not keep
        // the other copy.
        fromFile();
    });
}

QString ServiceKeyStorage::removalProblem(const QString &keyringError, const QString &fileError)
{
    return sentences(
        {keyringError.isEmpty() ? QString()
                                : tr("The key could not be removed from the keyring (%1).").arg(keyringError),
         fileError.isEmpty() ? QString()
                             : tr("The key could not be removed from its file (%1).").arg(fileError)});
}

void ServiceKeyStorage::load(const QString &legacyOrigin, LoadDone done)
{
    enqueue([this, legacyOrigin, done = std::move(done)](std::function<void()> next) {
        const ServiceKeyModel recorded = m_userDefault.serviceKey.get();
        // An empty place means no record yet. Once adopt has run, a place is recorded, if only
        // none, so later loads take the other branch.
        if (recorded.place.isEmpty())
            loadLegacy(legacyOrigin, done, next);
        else
            loadRecorded(recorded, done, next);
    });
}

void ServiceKeyStorage::loadRecorded(const ServiceKeyModel &recorded, const LoadDone &done,
                                     const std::function<void()> &next)
{
    QPointer<ServiceKeyStorage> self(this);
    const Place place = placeNamed(recorded.place);
    // A leftover from a removal that failed is tried again, quietly: it was
    // reported when it happened, and it is never read.
    const auto finish = [self, recorded, place, done, next](const QString &key, const QString &problem) {
        if (!self)
            return;
        self->removeStale([recorded, place, key, problem, done, next](const QString &, const QString &) {
            done(Loaded{key, recorded.origin, key.isEmpty() ? Place::None : place, problem});
            next();
        });
    };
    SecretStore *store = place == Place::Keyring ? m_keyring : place == Place::File ? &m_file : nullptr;
    // Tested before the store, or a record that says no key is kept would be reported as an
    // unreachable keyring.
    if (place == Place::None)
        return finish({}, {});
    if (!store)
        return finish({}, tr("The key was kept in a keyring this build cannot reach."));
    store->read(KeyName, [place, finish](const SecretStore::Answer &answer) {
        if (answer.ok)
            return finish(answer.value, {});
        // The recorded place stays as it is, so the next start asks there again.
        finish({}, place == Place::Keyring
                       ? tr("The keyring did not give the key (%1).").arg(answer.error)
                       : tr("The key's file could not be read (%1).").arg(answer.error));
    });
}

void ServiceKeyStorage::loadLegacy(const QString &legacyOrigin, const LoadDone &done,
                                   const std::function<void()> &next)
{
    // Stored before keys had an address: the keyring first, then the file,
    // as it was read then. The other place may hold an older copy.
    QPointer<ServiceKeyStorage> self(this);
    const auto adopt = [self, legacyOrigin, done, next](const QString &key, Place place) {
        if (!self)
            return;
        // Three cases: no key found, nothing to keep or remove; a key but no endpoint, not adopted
        // and marked for removal in both places; a key with an endpoint, adopted where it was
        // found. The last two fields are the marks for keyring and file, so in the third case the
        // file is marked when the keyring had the key.
        ServiceKeyModel adopted{QString(), NoneName, false, false};
        if (!key.isEmpty() && legacyOrigin.isEmpty()) // no address of its own: it went wherever the configuration said
            adopted = ServiceKeyModel{QString(), NoneName, self->m_keyring != nullptr, true};
        else if (!key.isEmpty())
            adopted = ServiceKeyModel{legacyOrigin, place == Place::Keyring ? KeyringName : FileName, false,
                                      place == Place::Keyring};
        // Has to precede removeStale, which takes its work from the marks recorded here.
        self->record(adopted);
        const QString kept = adopted.place == NoneName ? QString() : key;
        self->removeStale([kept, legacyOrigin, place, done, next](const QString &keyringError,
                                                                   const QString &fileError) {
            done(Loaded{kept, kept.isEmpty() ? QString() : legacyOrigin, kept.isEmpty() ? Place::None : place,
                        removalProblem(keyringError, fileError)});
            next();
        });
    };
    const auto fromFile = [self, adopt] {
        if (!self)
            return;
        self->m_file.read(KeyName, [adopt](const SecretStore::Answer &answer) {
            adopt(answer.ok ? answer.value : QString(), Place::File);
        });
    };
    if (!m_keyring)
        return fromFile();
    m_keyring->read(KeyName, [adopt, fromFile](const SecretStore::Answer &answer) {
        // A keyring that fails and one that holds nothing are treated alike: the file is asked.
        if (!answer.ok || answer.value.isEmpty())
            return fromFile();
        adopt(answer.value, Place::Keyring);
    });
}

void ServiceKeyStorage::save(const QString &key, const QString &origin, SaveDone done)
{
    enqueue([this, key, origin, done = std::move(done)](std::function<void()> next) {
        if (!m_keyring)
            return saveToFile(key, origin, QString(), done, next);
        QPointer<ServiceKeyStorage> self(this);
        m_keyring->write(KeyName, key, [self, key, origin, done, next](const SecretStore::Answer &answer) {
            if (!self)
                return;
            if (!answer.ok)
                return self->saveToFile(key, origin, answer.error, done, next);
            // In the keyring now: no copy stays behind in the file.
            self->record(ServiceKeyModel{origin, KeyringName, false, true});
            self->removeStale([done, next](const QString &keyringError, const QString &fileError) {
                // The key is kept even if the file's old copy is not gone, so the place is Keyring
                // and the problem comes along.
                done(Place::Keyring, removalProblem(keyringError, fileError));
                next();
            });
        });
    });
}

void ServiceKeyStorage::saveToFile(const QString &key, const QString &origin, const QString &keyringError,
                                   const SaveDone &done, const std::function<void()> &next)
{
    QPointer<ServiceKeyStorage> self(this);
    m_file.write(KeyName, key, [self, origin, keyringError, done, next](const SecretStore::Answer &answer) {
        if (!self)
            return;
        const bool keyring = self->m_keyring != nullptr;
        if (answer.ok) {
            // The keyring's older key would otherwise be there to come back.
            self->record(ServiceKeyModel{origin, FileName, keyring, false});
            self->removeStale([keyringError, done, next](const QString &removeError, const QString &fileError) {
                // A keyring that could not write cannot remove either: said once.
                const QString problem =
                    removalProblem(removeError == keyringError ? QString() : removeError, fileError);
                const QString why =
                    keyringError.isEmpty()
                        ? QString()
                        : tr("The keyring could not keep the key (%1): it is kept in a file only you can read.")
                              .arg(keyringError);
                // Say the keyring refuses with "locked" and the file takes the key. The record
                // names the file and marks the keyring, whose removal fails with "locked" too;
                // equal to the first error, it is dropped, and the user reads one sentence. A
                // different removal error would add a second.
                done(Place::File, sentences({why, problem}));
                next();
            });
            return;
        }
        // Saved nowhere. No older key may come back in its place at the next start.
        self->record(ServiceKeyModel{QString(), NoneName, keyring, true});
        // Both stores' reasons are given when both were tried, else the file's alone.
        const QString reasons = keyringError.isEmpty()
                                    ? answer.error
                                    : QStringLiteral("keyring: %1; file: %2").arg(keyringError, answer.error);
        self->removeStale([keyringError, reasons, done, next](const QString &removeError, const QString &fileError) {
            const QString problem = removalProblem(removeError == keyringError ? QString() : removeError, fileError);
            // Place::None makes CaptionServiceSettings::setKey report failure, though the key
            // stays in its memory.
            done(Place::None,
                 sentences({tr("The key could not be saved (%1). It is used until Quillora quits.").arg(reasons),
                            problem}));
            next();
        });
    });
}

void ServiceKeyStorage::clear(ClearDone done)
{
    enqueue([this, done = std::move(done)](std::function<void()> next) {
        // Recorded first: whatever a removal leaves behind is never read.
        record(ServiceKeyModel{QString(), NoneName, m_keyring != nullptr, true});
        removeStale([done, next](const QString &keyringError, const QString &fileError) {
            // Empty when nothing failed to be removed, which clearKey reports as success.
            done(removalProblem(keyringError, fileError));
            next();
        });
    });
}

void ServiceKeyStorage::rebind(const QString &origin)
{
    // Queued like the rest: run at once, it could be overwritten by a save still under way, which
    // records the older origin when it ends.
    enqueue([this, origin](std::function<void()> next) {
        // Place and marks stay, and no secret is rewritten.
        m_userDefault.serviceKey.change([&origin](ServiceKeyModel &r) { r.origin = origin; });
        next();
    });
}
