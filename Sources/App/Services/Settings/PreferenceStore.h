#pragma once

#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;
class QObject;
class QSettings;

// The platform's per-application preference store: a persistent map from
// text keys to text values. Every call goes to QSettings (native format) and
// each write is flushed at once, unless a Batch is open; a lock keeps calls
// from several threads apart.
//
// The app and `quillora caption` may run at the same time on the same file.
// Every write to the file is made under a lock file of our own
// ("<file>.write.lock", QLockFile), and a change in place (update) re-reads
// the file inside that lock before it applies the change: neither process
// loses the other's allowance count. QSettings notices another process's
// write only by the file's size and modification time in milliseconds (the
// kernel stamps a few milliseconds apart at best), so each write under the
// lock leaves the file a modification time later than the one before it.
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
    // A read-modify-write of one value that no other process's write can
    // come between: `change` gets the stored text (as the file holds it now)
    // and answers the text to store. Inside a batch, the value as this
    // process holds it (the batch's writes reach the file together, merged).
    void update(QLatin1String key, const std::function<QString(const std::optional<QString> &stored)> &change);

    [[nodiscard]] QString filePath() const;

private:
    class FileLock;
    // Writes this process's changes to the file and re-reads what others
    // wrote, under the lock file (held by the caller).
    void flushLocked();
    [[nodiscard]] std::optional<QString> textLocked(QLatin1String key) const;

    mutable QMutex m_mutex;
    std::unique_ptr<QLockFile> m_writeLock;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QObject> m_ownSyncsOnly; // keeps QSettings from writing on its own
    int m_openBatches = 0;
    bool m_unflushed = false;
};
