#pragma once

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

// The platform's per-application preference store: a persistent map from
// text keys to text values. Every call goes to QSettings (native format) and
// each write is flushed at once; a lock keeps calls from several threads apart.
class PreferenceStore
{
public:
    explicit PreferenceStore(const QString &filePath);
    ~PreferenceStore();

    [[nodiscard]] std::optional<QString> text(QLatin1String key) const;
    void setText(QLatin1String key, const QString &value);

    [[nodiscard]] QString filePath() const;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
