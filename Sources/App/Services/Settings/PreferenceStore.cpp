#include "Services/Settings/PreferenceStore.h"

#include "Bases/LockFileTurn.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QVariant>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

Q_LOGGING_CATEGORY(lcPreferences, "quillora.preferences")

namespace {
// QSettings guards each write with "<file>.lock", which holds the writer's
// process id. A writer killed between creating that file and filling it
// leaves it empty, and Qt then takes it for a live lock for 30 seconds: the
// next start would hang at its first write. The app runs once at a time, so
// an empty lock found at start belongs to nobody.
void removeEmptyLock(const QString &filePath)
{
    const QString lock = filePath + QStringLiteral(".lock");
    const QFileInfo info(lock);
    if (info.exists() && info.isFile() && info.size() == 0)
        QFile::remove(lock);
}

// QSettings also rewrites its file itself, from the event loop after a
// change. This store writes the file when it means to (at once, or when the
// last batch closes): that later rewrite would flush an open batch early, and
// otherwise only repeats a sync just made (the lock taken and the file synced
// to disk again). It is dropped.
class OwnSyncsOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::UpdateRequest; }
};

QString prepared(const QString &filePath)
{
    removeEmptyLock(filePath);
    return filePath;
}

// How long a writer waits for another process's write; a lock left by a
// process that died is taken over at once (QLockFile sees its pid is gone).
constexpr int WriteLockWaitMs = 5000;

std::optional<qint64> modifiedNs(const QByteArray &path)
{
    struct stat info{};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}
} // namespace

// The lock file held around every write to the file (and, for a change in
// place, around its re-read too). Waits a while; should it never come (a
// hung process holding it), the write goes ahead rather than being lost.
class PreferenceStore::FileLock
{
public:
    explicit FileLock(QLockFile &lock)
        : m_lock(lock)
    {
        m_held = takeLockFile(m_lock, WriteLockWaitMs);
        if (!m_held && m_lock.error() == QLockFile::LockFailedError) {
            // A lock file with no owner in it (its writer was killed while
            // creating it) never goes stale by itself.
            qint64 pid = 0;
            QString host, app;
            if (!m_lock.getLockInfo(&pid, &host, &app) && m_lock.removeStaleLockFile())
                m_held = takeLockFile(m_lock, WriteLockWaitMs);
        }
        if (!m_held)
            qCWarning(lcPreferences) << "writing the preferences without the write lock:" << m_lock.error();
    }
    ~FileLock()
    {
        if (m_held)
            m_lock.unlock();
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    QLockFile &m_lock;
    bool m_held = false;
};

void PreferenceStore::flushLocked()
{
    const QString path = m_settings->fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray encoded = QFile::encodeName(path);
    const std::optional<qint64> before = modifiedNs(encoded);
    m_settings->sync();
    // QSettings compares modification times in milliseconds: the version
    // written now must not share one with the version before it, or another
    // process that read that one would take this one for it.
    const std::optional<qint64> after = modifiedNs(encoded);
    if (before && after && *after / 1'000'000 <= *before / 1'000'000) {
        const qint64 next = (*before / 1'000'000 + 1) * 1'000'000;
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(next / 1'000'000'000), long(next % 1'000'000'000)}};
        ::utimensat(AT_FDCWD, encoded.constData(), times, 0);
    }
}

PreferenceStore::PreferenceStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(prepared(filePath), QSettings::NativeFormat))
    , m_ownSyncsOnly(std::make_unique<OwnSyncsOnly>())
{
    m_settings->installEventFilter(m_ownSyncsOnly.get());
    m_writeLock = std::make_unique<QLockFile>(m_settings->fileName() + QStringLiteral(".write.lock"));
}

PreferenceStore::~PreferenceStore() = default;

std::optional<QString> PreferenceStore::text(QLatin1String key) const
{
    QMutexLocker lock(&m_mutex);
    return textLocked(key);
}

std::optional<QString> PreferenceStore::textLocked(QLatin1String key) const
{
    const QVariant value = m_settings->value(QString(key));
    // Only a single text value counts; lists or other types written by another
    // program read as nothing stored.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void PreferenceStore::setText(QLatin1String key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(QString(key), value);
    if (m_openBatches > 0) {
        m_unflushed = true;
        return;
    }
    FileLock fileLock(*m_writeLock);
    flushLocked();
}

void PreferenceStore::update(QLatin1String key, const std::function<QString(const std::optional<QString> &)> &change)
{
    QMutexLocker lock(&m_mutex);
    if (m_openBatches > 0) {
        m_settings->setValue(QString(key), change(textLocked(key)));
        m_unflushed = true;
        return;
    }
    FileLock fileLock(*m_writeLock);
    m_settings->sync(); // what the other process wrote, read inside the lock
    m_settings->setValue(QString(key), change(textLocked(key)));
    flushLocked();
}

PreferenceStore::Batch::Batch(PreferenceStore &store)
    : m_store(store)
{
    QMutexLocker lock(&m_store.m_mutex);
    ++m_store.m_openBatches;
}

PreferenceStore::Batch::~Batch()
{
    QMutexLocker lock(&m_store.m_mutex);
    if (--m_store.m_openBatches == 0 && std::exchange(m_store.m_unflushed, false)) {
        FileLock fileLock(*m_store.m_writeLock);
        m_store.flushLocked();
    }
}

QString PreferenceStore::filePath() const
{
    return m_settings->fileName();
}
