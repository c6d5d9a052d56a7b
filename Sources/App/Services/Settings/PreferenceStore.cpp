#include "Services/Settings/PreferenceStore.h"

#include <QSettings>
#include <QVariant>

PreferenceStore::PreferenceStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::NativeFormat))
{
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
    m_settings->sync();
}

QString PreferenceStore::filePath() const
{
    return m_settings->fileName();
}
