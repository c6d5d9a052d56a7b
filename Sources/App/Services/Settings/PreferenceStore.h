#pragma once

#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

class QObject;
class QSettings;

// The platform's per-application preference store: a persistent map from
// text keys to text values. Every call goes to QSettings (native format) and
// each write is flushed at once, unless a Batch is open; a lock keeps calls
// from several threads apart.
class PreferenceStore
{
public:
    // Writes made while a batch is open are read back at once in this process
    // and reach the file together, when the last open batch closes: one flush
    // (a locked rewrite of the file, synced to disk, 1-2 ms and sometimes far
    // more) for several writes made in a row.
    class Batch
    {
    public:
        explicit Batch(PreferenceStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        PreferenceStore &m_store;
    };

    explicit PreferenceStore(const QString &filePath);
    ~PreferenceStore();

    [[nodiscard]] std::optional<QString> text(QLatin1String key) const;
    void setText(QLatin1String key, const QString &value);

    [[nodiscard]] QString filePath() const;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QObject> m_ownSyncsOnly; // keeps QSettings from writing on its own
    int m_openBatches = 0;
    bool m_unflushed = false;
};
