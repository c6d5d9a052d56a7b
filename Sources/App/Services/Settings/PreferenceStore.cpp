#include "Services/Settings/PreferenceStore.h"

#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <utility>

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
} // namespace

PreferenceStore::PreferenceStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(prepared(filePath), QSettings::NativeFormat))
    , m_ownSyncsOnly(std::make_unique<OwnSyncsOnly>())
{
    m_settings->installEventFilter(m_ownSyncsOnly.get());
}

PreferenceStore::~PreferenceStore() = default;

std::optional<QString> PreferenceStore::text(QLatin1String key) const
{
    QMutexLocker lock(&m_mutex);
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
    if (m_openBatches > 0)
        m_unflushed = true;
    else
        m_settings->sync();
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
    if (--m_store.m_openBatches == 0 && std::exchange(m_store.m_unflushed, false))
        m_store.m_settings->sync();
}

QString PreferenceStore::filePath() const
{
    return m_settings->fileName();
}
