#pragma once

#include "Services/History/HistoryEntry.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class QSqlDatabase;

// The caption history: one SQLite file in the app's data folder, owner-only,
// in WAL mode, its schema versioned by `PRAGMA user_version`. Every write is one
// transaction. A file SQLite finds damaged (or no database at all) is moved
// aside with its journal (and a console line) and a new one started; a file it
// cannot use for another reason (a newer schema, no room) is left as it is.
// While no file works the store answers empty and saves nothing, and the app
// goes on.
//
// Lists are read a page at a time by query; nothing keeps every row in memory.
// Used on one thread (the one that opened it).
class HistoryStore
{
public:
    static constexpr int MaxGenerations = 1000;
    static constexpr int SchemaVersion = 3;
    // Searches shorter than this many characters cannot use the trigram index.
    static constexpr int MinIndexedQueryLength = 3;
    using Clock = std::function<QDateTime()>;

    explicit HistoryStore(QString filePath, Clock clock = {});
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // Opens the file (creating it), upgrading its schema. Called again after a
    // failure it tries again. False only when not even a new file works.
    bool open();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] QString filePath() const { return m_filePath; }
    // Whether searches run on the full-text index (FTS5) or on LIKE.
    [[nodiscard]] bool hasFullTextIndex() const { return m_fullText; }

    // Saves a generation, stamped now, and drops the oldest beyond
    // MaxGenerations. Answers the new id.
    std::optional<qint64> save(HistoryEntry entry);

    // Newest first. An empty query lists everything; otherwise generations
    // whose context or captions (as written or as edited) contain the text,
    // ignoring case.
    [[nodiscard]] QList<HistorySummary> page(const QString &query, int limit, int offset) const;
    // The same, by key: the generations older than `beforeId` (0: from the
    // newest). Rows saved meanwhile do not shift what comes next.
    [[nodiscard]] QList<HistorySummary> pageBefore(const QString &query, int limit, qint64 beforeId) const;
    // One row of the list, as it reads now.
    [[nodiscard]] std::optional<HistorySummary> summary(qint64 id) const;
    [[nodiscard]] int count(const QString &query = QString()) const;
    [[nodiscard]] std::optional<HistoryEntry> entry(qint64 id) const;
    [[nodiscard]] QByteArray thumbnail(qint64 id, int position) const;

    // A null text removes the edit (the caption is shown as written again).
    // `fittedFor` names the network a "Fit for" rewrite was made for; empty
    // for the user's own edit.
    bool setEditedText(qint64 id, int position, const QString &text, const QString &fittedFor = QString());
    // The same for a photo's description.
    bool setEditedAltText(qint64 id, int photoPosition, const QString &text);
    bool markCopied(qint64 id, int position);
    bool remove(qint64 id);
    bool clear();

    // The statement page() runs, its values written in as SQL literals: what
    // the benchmark hands the sqlite3 shell to compare against.
    [[nodiscard]] QString pageStatementForShell(const QString &query, int limit, qint64 beforeId) const;

    // The schema steps, for tests that build a file of an older version.
    static bool migrate(QSqlDatabase &db, int fromVersion, int toVersion, bool *fullText = nullptr);

private:
    enum class OpenResult { opened, broken, unavailable };
    OpenResult openFile(QString *why);
    bool moveAside(const QString &why);
    void close();
    [[nodiscard]] QSqlDatabase database() const;
    bool reindex(qint64 id);
    // One row changed in a transaction of its own (and the generation's search
    // entry written again, with `reindexId`); false when no row or more changed.
    bool updateOneRow(const QString &sql, const QVariantList &values, qint64 reindexId = 0);
    [[nodiscard]] QList<HistorySummary> readPage(const QString &query, int limit, int offset, qint64 beforeId) const;

    QString m_filePath;
    QString m_connection;
    Clock m_clock;
    bool m_open = false;
    bool m_fullText = false;
};
