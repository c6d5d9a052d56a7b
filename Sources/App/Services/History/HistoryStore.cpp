/*
 * Keeps generations with their photos and captions in one SQLite file, reached through a
 * connection named for this store alone. open() has to succeed before anything is read or written:
 * it checks the file, brings its schema up to date and sets m_open and m_fullText, which the other
 * methods consult. Each write runs in one transaction together with its change to the search
 * index, so a failure rolls both back. The list and the count share filterFor(), which picks the
 * index or LIKE, and pageStatement() turns that filter into the SQL that readPage() runs.
 */
#include "Services/History/HistoryStore.h"

#include "Services/Support/Console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// Captions and thumbnails are private to the user: on Unix this is mode 0600.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Runs a query that is already prepared and bound; `why` is written only on failure.
bool exec(QSqlQuery &query, QString *why = nullptr)
{
    if (query.exec())
        return true;
    if (why)
        *why = query.lastError().text();
    return false;
}

// For SQL without bound values. The SQLite driver takes one statement per call, which is why the
// schema steps chain several calls.
bool execText(QSqlDatabase &db, const QString &sql, QString *why = nullptr)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (why)
        *why = query.lastError().text();
    return false;
}

// Writes a generation's searchable text (context, captions as written and
// as edited) into the index, replacing what was there.
bool indexGeneration(QSqlDatabase &db, qint64 id)
{
    // The index row shares its rowid with the generation's id, which is how searches and deletions
    // find it. Deleting first makes the call repeatable; a generation not yet indexed simply loses
    // nothing.
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM generation_search WHERE rowid = ?"));
    drop.addBindValue(id);
    QSqlQuery insert(db);
    // The body is built from the tables, so the rows must be written before this runs. Context
    // "Beach" with caption "Sun" edited to "Sunny" gives three lines: Beach, Sun, Sunny. Joining
    // anything with NULL gives NULL in SQL, so both COALESCE calls are needed: one for a caption
    // without an edit, one for a generation without captions. The line breaks keep the end of one
    // text and the start of the next from forming a word.
    insert.prepare(QStringLiteral(
        "INSERT INTO generation_search (rowid, body) SELECT g.id, g.context || char(10) ||"
        " COALESCE((SELECT group_concat(c.text || char(10) || COALESCE(c.edited, ''), char(10))"
        " FROM captions c WHERE c.generation_id = g.id), '') FROM generations g WHERE g.id = ?"));
    insert.addBindValue(id);
    return exec(drop) && exec(insert);
}

// The schema, one step per version. A step runs inside the migration's
// transaction; it never edits an earlier step.
bool step1(QSqlDatabase &db)
{
    // AUTOINCREMENT never hands out an id again, even after deletions, so a higher id always means
    // a later generation; paging and pruning rely on that. The cascades remove photos and captions
    // with their generation, but only on a connection with foreign_keys on. A NULL in edited means
    // there is no edit, while an empty text is an edit.
    return execText(db, QStringLiteral(
                            "CREATE TABLE generations ("
                            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                            " created_at INTEGER NOT NULL,"
                            " context TEXT NOT NULL DEFAULT '',"
                            " options TEXT NOT NULL DEFAULT '{}',"
                            " options_text TEXT NOT NULL DEFAULT '',"
                            " model TEXT NOT NULL DEFAULT '')"))
        && execText(db, QStringLiteral(
                            "CREATE TABLE photos ("
                            " generation_id INTEGER NOT NULL REFERENCES generations(id) ON DELETE CASCADE,"
                            " position INTEGER NOT NULL,"
                            " thumbnail BLOB NOT NULL,"
                            " UNIQUE (generation_id, position))"))
        && execText(db, QStringLiteral(
                            "CREATE TABLE captions ("
                            " generation_id INTEGER NOT NULL REFERENCES generations(id) ON DELETE CASCADE,"
                            " position INTEGER NOT NULL,"
                            " text TEXT NOT NULL,"
                            " edited TEXT,"
                            " copied INTEGER NOT NULL DEFAULT 0,"
                            " UNIQUE (generation_id, position))"));
}

// Version 2: where a generation came from, a digest per photo (so the history
// can tell whether the photos are still in the strip), and the search index.
bool step2(QSqlDatabase &db, bool *fullText)
{
    // Rows that already exist take 'app' as their source; SQLite needs such a default to add a NOT
    // NULL column. Their photo_key stays NULL, as no digest was stored for them.
    if (!execText(db, QStringLiteral("ALTER TABLE generations ADD COLUMN source TEXT NOT NULL DEFAULT 'app'"))
        || !execText(db, QStringLiteral("ALTER TABLE photos ADD COLUMN photo_key BLOB")))
        return false;
    // The trigram tokenizer matches any part of a word in any script, as LIKE
    // does, so both ways of searching find the same rows. SQLite builds
    // without FTS5 search with LIKE instead.
    *fullText = execText(db, QStringLiteral("CREATE VIRTUAL TABLE generation_search USING fts5("
                                            "body, tokenize = 'trigram')"));
    // A missing FTS5 is not a failed step: the schema still reaches this version, with fullText
    // left false.
    if (!*fullText)
        return true;
    // Generations saved under version 1 are indexed here, otherwise a search through the index
    // would miss them. The ids are collected first, so the reading is finished before the index is
    // written.
    QSqlQuery rows(db);
    if (!rows.exec(QStringLiteral("SELECT id FROM generations")))
        return false;
    QList<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    rows.finish();
    for (qint64 id : ids)
        if (!indexGeneration(db, id))
            return false;
    return true;
}

// Version 3: a description (alt text) per photo and the user's edit of it,
// whether they were asked for, and the network a caption's edit was
// rewritten for.
bool step3(QSqlDatabase &db)
{
    // Photos already stored get NULL for both texts, read back as "no description", and their
    // generations count as not asked.
    return execText(db, QStringLiteral("ALTER TABLE photos ADD COLUMN alt_text TEXT"))
        && execText(db, QStringLiteral("ALTER TABLE photos ADD COLUMN alt_edited TEXT"))
        && execText(db, QStringLiteral("ALTER TABLE generations ADD COLUMN alt_asked INTEGER NOT NULL DEFAULT 0"))
        && execText(db, QStringLiteral("ALTER TABLE captions ADD COLUMN fitted_for TEXT"));
}

QString likePattern(const QString &text)
{
    QString escaped = text;
    // The backslash has to be escaped first, or it would double the ones added for % and _. The
    // text 50%_a becomes %50\%\_a%, which matches those characters literally anywhere in a column;
    // the statement must name the backslash with ESCAPE.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The whole text as one FTS5 phrase: quotes doubled, so nothing in it is read
// as query syntax.
QString ftsPhrase(const QString &text)
{
    // The text say "hi" becomes "say ""hi""", so words such as OR and signs such as * are searched
    // for rather than obeyed.
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

// The random part of the connection name keeps two stores in one process from taking over each
// other's connection, as Qt registers connections globally by name. An empty clock falls back to
// the current UTC time.
HistoryStore::HistoryStore(QString filePath, Clock clock)
    : m_filePath(std::move(filePath))
    , m_connection(QStringLiteral("history-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

// Also releases the connection name, which would otherwise stay in Qt's registry.
HistoryStore::~HistoryStore()
{
    close();
}

QSqlDatabase HistoryStore::database() const
{
    // The false keeps Qt from opening the connection as a side effect. The result is a handle to
    // the shared connection, to be used on the thread that created it.
    return QSqlDatabase::database(m_connection, false);
}

bool HistoryStore::isOpen() const
{
    return m_open;
}

void HistoryStore::close()
{
    // May be called at any time, also twice or after a failed open.
    m_open = false;
    if (QSqlDatabase::contains(m_connection)) {
        {
            // The handle must be gone before removeDatabase(), which otherwise warns that the
            // connection is still in use; the inner block ends its life in time. Queries on the
            // connection must have ended as well.
            QSqlDatabase db = database();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

// Tries the file once, and a second time with a fresh file if the first turned out damaged and
// could be moved. A store that is already open answers at once.
bool HistoryStore::open()
{
    if (m_open)
        return true;
    QString why;
    OpenResult result = openFile(&why);
    if (result == OpenResult::opened)
        return true;
    // A failed attempt can leave the connection registered and the file open. Both have to go
    // before the file is renamed and the same connection name is used again.
    close();
    // Only a file SQLite calls damaged, or no database at all, is set aside;
    // anything else (a newer schema, a lock, a full disk) leaves it alone.
    if (result == OpenResult::broken && moveAside(why)) {
        result = openFile(&why);
        if (result == OpenResult::opened)
            return true;
        close();
    }
    Console::line(QStringLiteral("HISTORY: not available: ") + why);
    return false;
}

namespace {
// SQLITE_CORRUPT and SQLITE_NOTADB, and their extended codes.
bool isDamage(const QSqlError &error)
{
    bool ok = false;
    // The low byte of an extended code is its primary code: 267 & 0xff is 11, so it counts as
    // damage, while 5 (busy) does not. A code that is not a number is not damage either, which
    // leaves the file where it is.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26);
}
} // namespace

// Takes the file from its path to a usable database: create, open, check, set the modes, upgrade.
// Each failure fills `why` and tells the caller through its result whether the file may be set
// aside (broken) or must stay (unavailable).
HistoryStore::OpenResult HistoryStore::openFile(QString *why)
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // SQLite accepts an empty file as a new database with user_version 0, so a file created here
    // later runs through all the schema steps.
    if (!QFileInfo::exists(m_filePath)) {
        // Created empty and owner-only before SQLite sees it: SQLite gives its
        // -wal and -shm files the database's own permissions.
        QFile file(m_filePath);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly)) {
            *why = file.errorString();
            return OpenResult::unavailable;
        }
    }
    // Applies to a file that was already there with wider permissions, before its journal files
    // are created from them.
    QFile::setPermissions(m_filePath, OwnerOnly);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_filePath);
    // The command line may be writing to the same file for a moment.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        *why = db.lastError().text();
        return isDamage(db.lastError()) ? OpenResult::broken : OpenResult::unavailable;
    }
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()) {
        *why = check.lastError().text();
        return isDamage(check.lastError()) ? OpenResult::broken : OpenResult::unavailable;
    }
    if (check.value(0).toString() != QStringLiteral("ok")) {
        *why = check.value(0).toString();
        return OpenResult::broken;
    }
    check.finish();
    QSqlQuery wal(db);
    if (!wal.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !wal.next()
        || wal.value(0).toString() != QStringLiteral("wal")) {
        *why = QStringLiteral("no WAL mode: ") + wal.lastError().text();
        return OpenResult::unavailable;
    }
    wal.finish();
    // Unlike WAL, these two last only as long as the connection, so they are set at every open.
    // foreign_keys is ignored inside a transaction and therefore comes before migrate(). With WAL,
    // NORMAL can lose the latest commits in a power cut but does not damage the file.
    if (!execText(db, QStringLiteral("PRAGMA foreign_keys = ON"), why)
        || !execText(db, QStringLiteral("PRAGMA synchronous = NORMAL"), why))
        return OpenResult::unavailable;

    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        *why = version.lastError().text();
        return OpenResult::unavailable;
    }
    // A new file has 0 here, so it starts with step 1.
    const int current = version.value(0).toInt();
    version.finish();
    if (current > SchemaVersion) {
        // A later Quillora wrote it: kept for that version, not used here.
        *why = QStringLiteral("written by a newer version (schema %1)").arg(current);
        return OpenResult::unavailable;
    }
    bool fullText = false;
    if (current < SchemaVersion) {
        if (!migrate(db, current, SchemaVersion, &fullText)) {
            *why = QStringLiteral("could not upgrade the schema from version %1").arg(current);
            return OpenResult::unavailable;
        }
    } else {
        // A file already at this version has the index only if FTS5 was there when step 2 ran, so
        // the table itself is looked for.
        QSqlQuery table(db);
        fullText = table.exec(QStringLiteral(
                       "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'generation_search'"))
            && table.next();
    }
    m_fullText = fullText;
    // Set last, so no other method touches a file that has not passed every check above.
    m_open = true;
    return OpenResult::opened;
}

// Runs the steps after fromVersion up to toVersion in one transaction: from 1 to 3 that is step 2,
// then step 3. If any of them fails the file stays as it was, and the next open can try again from
// the same version.
bool HistoryStore::migrate(QSqlDatabase &db, int fromVersion, int toVersion, bool *fullText)
{
    bool indexed = false;
    if (!db.transaction())
        return false;
    bool ok = true;
    for (int v = fromVersion + 1; ok && v <= toVersion; ++v) {
        switch (v) {
        case 1: ok = step1(db); break;
        case 2: ok = step2(db, &indexed); break;
        case 3: ok = step3(db); break;
        // A schema version without a step of its own fails the whole upgrade instead of being
        // recorded as done.
        default: ok = false;
        }
    }
    ok = ok && execText(db, QStringLiteral("PRAGMA user_version = %1").arg(toVersion));
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    if (fullText)
        *fullText = indexed;
    return true;
}

// Needs the connection closed. True means the path is free for a new file, which is also so when
// nothing was there.
bool HistoryStore::moveAside(const QString &why)
{
    if (!QFileInfo::exists(m_filePath))
        return true;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QString aside = m_filePath + QStringLiteral(".broken-") + stamp;
    // Two files set aside in the same millisecond would share a name, so the second gets -2, the
    // next -3. QFile::rename does not overwrite an existing file.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_filePath + QStringLiteral(".broken-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_filePath, aside)) {
        Console::line(QStringLiteral("HISTORY: %1 could not be opened (%2) nor moved aside")
                          .arg(QFileInfo(m_filePath).fileName(), why));
        return false;
    }
    // The journal files belong to the broken file: they go with it, so a new
    // file never replays them (and nothing of theirs is thrown away).
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(m_filePath + suffix))
            QFile::rename(m_filePath + suffix, aside + suffix);
    Console::line(QStringLiteral("HISTORY: %1 could not be opened (%2); moved aside as %3, starting a new one")
                      .arg(QFileInfo(m_filePath).fileName(), why, QFileInfo(aside).fileName()));
    return true;
}

// Writes the generation, its photos, its captions and its index row, then drops what exceeds the
// limit, all in one transaction: a failure on the way leaves the history as it was, older entries
// included. The id in the given entry is ignored.
std::optional<qint64> HistoryStore::save(HistoryEntry entry)
{
    if (!m_open)
        return std::nullopt;
    QSqlDatabase db = database();
    if (!db.transaction())
        return std::nullopt;
    // The store's clock decides; a time set by the caller is replaced.
    entry.createdAt = m_clock();
    const auto fail = [&db]() -> std::optional<qint64> {
        db.rollback();
        return std::nullopt;
    };

    QSqlQuery generation(db);
    generation.prepare(QStringLiteral("INSERT INTO generations (created_at, context, options, options_text, model, source,"
                                      " alt_asked) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    generation.addBindValue(entry.createdAt.toMSecsSinceEpoch());
    // A null QString is bound as SQL NULL, which a NOT NULL column rejects, so a null one is
    // replaced by a string that is not null. The same goes for the other texts and the thumbnail
    // below.
    generation.addBindValue(entry.context.isNull() ? QString(QLatin1String("")) : entry.context);
    generation.addBindValue(QString::fromUtf8(QJsonDocument(entry.options.toJson().toObject()).toJson(QJsonDocument::Compact)));
    generation.addBindValue(entry.optionsText.isNull() ? QString(QLatin1String("")) : entry.optionsText);
    generation.addBindValue(entry.model.isNull() ? QString(QLatin1String("")) : entry.model);
    generation.addBindValue(entry.source);
    generation.addBindValue(entry.altTextAsked ? 1 : 0);
    if (!exec(generation))
        return fail();
    // Read before any other insert, because the photo and caption rows need it.
    const qint64 id = generation.lastInsertId().toLongLong();

    // The position is the index in the list, counted from 0. Reading sorts by it, and later edits
    // address a photo or caption with it.
    for (int i = 0; i < entry.photos.size(); ++i) {
        QSqlQuery photo(db);
        photo.prepare(QStringLiteral("INSERT INTO photos (generation_id, position, thumbnail, photo_key, alt_text,"
                                     " alt_edited) VALUES (?, ?, ?, ?, ?, ?)"));
        photo.addBindValue(id);
        photo.addBindValue(i);
        photo.addBindValue(entry.photos[i].thumbnailJpeg.isNull() ? QByteArray("") : entry.photos[i].thumbnailJpeg);
        photo.addBindValue(entry.photos[i].key);
        photo.addBindValue(entry.photos[i].altText);   // null stays NULL
        photo.addBindValue(entry.photos[i].altEdited); // null stays NULL
        if (!exec(photo))
            return fail();
    }
    for (int i = 0; i < entry.captions.size(); ++i) {
        const HistoryCaption &caption = entry.captions[i];
        QSqlQuery row(db);
        row.prepare(QStringLiteral("INSERT INTO captions (generation_id, position, text, edited, copied, fitted_for)"
                                   " VALUES (?, ?, ?, ?, ?, ?)"));
        row.addBindValue(id);
        row.addBindValue(i);
        row.addBindValue(caption.text.isNull() ? QString(QLatin1String("")) : caption.text);
        row.addBindValue(caption.edited); // null stays NULL
        row.addBindValue(caption.copied ? 1 : 0);
        // A network is kept only beside an edit, as it describes the edit and not the service's
        // own text.
        row.addBindValue(caption.isEdited() && !caption.fittedFor.isEmpty() ? caption.fittedFor : QString());
        if (!exec(row))
            return fail();
    }
    // Comes after the captions, since the index text is read back from the tables; the open
    // transaction already sees the new rows.
    if (!reindex(id))
        return fail();

    // The oldest beyond the limit go, with their photos, captions and index rows.
    QSqlQuery oldest(db);
    // Skipping the newest MaxGenerations rows lands on the newest one that is too many. Were the
    // limit 3, ids 9, 8, 6 and 5 would give 5, and everything up to 5 goes. With no more rows than
    // the limit there is no result and nothing is deleted.
    oldest.prepare(QStringLiteral("SELECT id FROM generations ORDER BY id DESC LIMIT 1 OFFSET ?"));
    oldest.addBindValue(MaxGenerations);
    if (!exec(oldest))
        return fail();
    if (oldest.next()) {
        const qint64 threshold = oldest.value(0).toLongLong();
        oldest.finish();
        // Foreign keys do not reach a virtual table, so the index rows are deleted by hand; photos
        // and captions follow their generation through the cascade.
        if (m_fullText) {
            QSqlQuery search(db);
            search.prepare(QStringLiteral("DELETE FROM generation_search WHERE rowid <= ?"));
            search.addBindValue(threshold);
            if (!exec(search))
                return fail();
        }
        QSqlQuery drop(db);
        drop.prepare(QStringLiteral("DELETE FROM generations WHERE id <= ?"));
        drop.addBindValue(threshold);
        if (!exec(drop))
            return fail();
    }
    if (!db.commit())
        return fail();
    return id;
}

bool HistoryStore::reindex(qint64 id)
{
    // Counts as success without full text search, so callers can treat it as one more step that
    // may fail.
    if (!m_fullText)
        return true;
    QSqlDatabase db = database();
    return indexGeneration(db, id);
}

namespace {
// A search as an SQL condition on generations g, and its values.
struct Filter
{
    QString condition; // empty: every generation
    QVariantList values;
};

// Turns what the user typed into a condition with one value per question mark, in the same order.
// Blank text gives an empty filter, which matches everything. Text too short for the index is
// searched with LIKE even when the index is in use, because a trigram search finds nothing below
// three characters.
Filter filterFor(const QString &query, bool fullText)
{
    const QString text = query.trimmed();
    if (text.isEmpty())
        return {};
    // Characters, not UTF-16 units: two emoji are two characters, too few for trigrams.
    if (fullText && text.toUcs4().size() >= HistoryStore::MinIndexedQueryLength)
        return {QStringLiteral("g.id IN (SELECT rowid FROM generation_search WHERE generation_search MATCH ?)"),
                {ftsPhrase(text)}};
    // The same pattern is bound three times, for the context, the caption and its edit. EXISTS
    // yields a generation once, however many of its captions match.
    const QString pattern = likePattern(text);
    return {QStringLiteral("(g.context LIKE ? ESCAPE '\\' OR EXISTS (SELECT 1 FROM captions c"
                           " WHERE c.generation_id = g.id AND (c.text LIKE ? ESCAPE '\\' OR c.edited LIKE ? ESCAPE '\\')))"),
            {pattern, pattern, pattern}};
}

struct Statement
{
    // Question marks and values correspond by position, so both must be extended together.
    QString sql;
    QVariantList values;
};

// A page of the list, newest first: after `offset` rows, or (keyset) of the
// generations older than `beforeId` when it is above 0.
Statement pageStatement(const Filter &filter, int limit, int offset, qint64 beforeId)
{
    QStringList conditions;
    // The values follow the order of the text: filter, beforeId, limit, offset. Without a query,
    // beforeId 41 and limit 20 end in WHERE g.id < ? ORDER BY g.id DESC LIMIT ? with the values 41
    // and 20.
    QVariantList values = filter.values;
    if (!filter.condition.isEmpty())
        conditions << filter.condition;
    if (beforeId > 0) {
        conditions << QStringLiteral("g.id < ?");
        values << beforeId;
    }
    // COALESCE follows HistoryCaption::shown(): the edit if there is one, even an empty one, else
    // the service's text. The counts are subqueries because joining both tables would multiply
    // photos by captions. The column order is what readPage() reads by number.
    QString sql = QStringLiteral("SELECT g.id, g.created_at, g.context, g.options_text,"
                                 " (SELECT COALESCE(c.edited, c.text) FROM captions c WHERE c.generation_id = g.id AND c.position = 0),"
                                 " (SELECT COUNT(*) FROM captions c WHERE c.generation_id = g.id),"
                                 " (SELECT COUNT(*) FROM photos p WHERE p.generation_id = g.id)"
                                 " FROM generations g");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY g.id DESC LIMIT ?");
    values << limit;
    if (offset > 0) {
        sql += QStringLiteral(" OFFSET ?");
        values << offset;
    }
    return {sql, values};
}
} // namespace

// Gives the statement of pageBefore() with its values written in, so it can be run outside the
// program. The walk goes over the SQL and not over the output, so a question mark inside a search
// text is not taken for a placeholder.
QString HistoryStore::pageStatementForShell(const QString &query, int limit, qint64 beforeId) const
{
    const Statement statement = pageStatement(filterFor(query, m_fullText), limit, 0, beforeId);
    QString out;
    qsizetype next = 0;
    for (const QChar c : statement.sql) {
        if (c != QLatin1Char('?') || next >= statement.values.size()) {
            out += c;
            continue;
        }
        const QVariant value = statement.values[next++];
        // Quotes inside a text are doubled, so don't becomes 'don''t'; numbers are written bare.
        if (value.typeId() == QMetaType::QString)
            out += QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        else
            out += value.toString();
    }
    return out;
}

// Pages by row count; a negative offset counts as 0. Generations saved or removed between two
// calls shift the rows.
QList<HistorySummary> HistoryStore::page(const QString &query, int limit, int offset) const
{
    return readPage(query, limit, qMax(0, offset), 0);
}

// Pages from the last id seen, so newly saved generations do not shift the next page. A beforeId
// of 0 or less gives the newest page.
QList<HistorySummary> HistoryStore::pageBefore(const QString &query, int limit, qint64 beforeId) const
{
    return readPage(query, limit, 0, beforeId);
}

QList<HistorySummary> HistoryStore::readPage(const QString &query, int limit, int offset, qint64 beforeId) const
{
    QList<HistorySummary> rows;
    // A negative LIMIT means "no limit" to SQLite, so it is caught here along with 0.
    if (!m_open || limit <= 0)
        return rows;
    const Statement statement = pageStatement(filterFor(query, m_fullText), limit, offset, beforeId);
    QSqlQuery select(database());
    // Rows are read once from front to back, so Qt need not cache them; this has to be set before
    // the query runs.
    select.setForwardOnly(true);
    select.prepare(statement.sql);
    for (const QVariant &value : statement.values)
        select.addBindValue(value);
    if (!select.exec())
        return rows;
    while (select.next()) {
        HistorySummary row;
        row.id = select.value(0).toLongLong();
        row.createdAt = QDateTime::fromMSecsSinceEpoch(select.value(1).toLongLong(), Qt::UTC);
        row.context = select.value(2).toString();
        row.optionsText = select.value(3).toString();
        row.firstCaption = select.value(4).toString();
        row.captionCount = select.value(5).toInt();
        row.photoCount = select.value(6).toInt();
        rows << row;
    }
    return rows;
}

std::optional<HistorySummary> HistoryStore::summary(qint64 id) const
{
    if (!m_open)
        return std::nullopt;
    // Asks for the newest generation below id + 1, which is the wanted one if it exists. If it
    // does not, an older one comes back: with ids 5 and 3, asking for 4 yields 3, so the id is
    // compared.
    const QList<HistorySummary> rows = readPage(QString(), 1, 0, id + 1);
    if (rows.isEmpty() || rows.first().id != id)
        return std::nullopt;
    return rows.first();
}

int HistoryStore::count(const QString &query) const
{
    if (!m_open)
        return 0;
    // The same filter as the list uses, so the total agrees with its pages. A failed query counts
    // as 0.
    const Filter filter = filterFor(query, m_fullText);
    QSqlQuery select(database());
    select.prepare(QStringLiteral("SELECT COUNT(*) FROM generations g")
                   + (filter.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.condition));
    for (const QVariant &value : filter.values)
        select.addBindValue(value);
    if (!select.exec() || !select.next())
        return 0;
    return select.value(0).toInt();
}

std::optional<HistoryEntry> HistoryStore::entry(qint64 id) const
{
    if (!m_open)
        return std::nullopt;
    QSqlDatabase db = database();
    QSqlQuery generation(db);
    generation.prepare(QStringLiteral(
        "SELECT created_at, context, options, options_text, model, source, alt_asked FROM generations WHERE id = ?"));
    generation.addBindValue(id);
    if (!generation.exec() || !generation.next())
        return std::nullopt;
    HistoryEntry entry;
    entry.id = id;
    entry.createdAt = QDateTime::fromMSecsSinceEpoch(generation.value(0).toLongLong(), Qt::UTC);
    entry.context = generation.value(1).toString();
    // Options that cannot be read fall back to the defaults, so the captions and photos stay
    // reachable.
    entry.options = CaptionOptionModel::fromJson(QJsonDocument::fromJson(generation.value(2).toString().toUtf8()).object())
                        .value_or(CaptionOptionModel{});
    entry.optionsText = generation.value(3).toString();
    entry.model = generation.value(4).toString();
    entry.source = generation.value(5).toString();
    entry.altTextAsked = generation.value(6).toInt() != 0;

    QSqlQuery photos(db);
    photos.prepare(QStringLiteral(
        "SELECT thumbnail, photo_key, alt_text, alt_edited FROM photos WHERE generation_id = ? ORDER BY position"));
    photos.addBindValue(id);
    // Keeps NULL as a null QString: a missing edit is told from an empty one by isNull().
    const auto text = [](const QVariant &value) { return value.isNull() ? QString() : value.toString(); };
    if (photos.exec())
        while (photos.next())
            entry.photos << HistoryPhoto{photos.value(0).toByteArray(), photos.value(1).toByteArray(),
                                         text(photos.value(2)), text(photos.value(3))};
    QSqlQuery captions(db);
    captions.prepare(QStringLiteral(
        "SELECT text, edited, copied, fitted_for FROM captions WHERE generation_id = ? ORDER BY position"));
    captions.addBindValue(id);
    if (captions.exec())
        while (captions.next())
            entry.captions << HistoryCaption{captions.value(0).toString(), text(captions.value(1)),
                                             captions.value(2).toInt() != 0, captions.value(3).toString()};
    return entry;
}

QByteArray HistoryStore::thumbnail(qint64 id, int position) const
{
    // Empty as well when there is no such photo, or when none could be made at saving.
    if (!m_open)
        return {};
    QSqlQuery select(database());
    select.prepare(QStringLiteral("SELECT thumbnail FROM photos WHERE generation_id = ? AND position = ?"));
    select.addBindValue(id);
    select.addBindValue(position);
    if (!select.exec() || !select.next())
        return {};
    return select.value(0).toByteArray();
}

// Carries the small edits below: one UPDATE that must hit exactly one row, then the index if
// reindexId is above 0.
bool HistoryStore::updateOneRow(const QString &sql, const QVariantList &values, qint64 reindexId)
{
    if (!m_open)
        return false;
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    QSqlQuery update(db);
    update.prepare(sql);
    for (const QVariant &value : values)
        update.addBindValue(value);
    // The order matters: reindexing reads the row just updated, and the commit comes last. An
    // unknown id or position affects 0 rows and fails. SQLite counts a matched row even if its
    // value stays the same, so repeating an edit succeeds.
    if (!exec(update) || update.numRowsAffected() != 1 || (reindexId > 0 && !reindex(reindexId)) || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

bool HistoryStore::setEditedText(qint64 id, int position, const QString &text, const QString &fittedFor)
{
    // A null text: the edit is gone, and with it the network it was made for.
    return updateOneRow(
        QStringLiteral("UPDATE captions SET edited = ?, fitted_for = ? WHERE generation_id = ? AND position = ?"),
        {text, text.isNull() || fittedFor.isEmpty() ? QString() : fittedFor, id, position}, id);
}

bool HistoryStore::setEditedAltText(qint64 id, int photoPosition, const QString &text)
{
    // A null text removes the edit. Descriptions are not part of the index text, so nothing is
    // reindexed; the same holds for the copied mark.
    return updateOneRow(QStringLiteral("UPDATE photos SET alt_edited = ? WHERE generation_id = ? AND position = ?"),
                        {text, id, photoPosition});
}

bool HistoryStore::markCopied(qint64 id, int position)
{
    return updateOneRow(QStringLiteral("UPDATE captions SET copied = 1 WHERE generation_id = ? AND position = ?"),
                        {id, position});
}

bool HistoryStore::remove(qint64 id)
{
    if (!m_open)
        return false;
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    QSqlQuery search(db);
    // Run only with m_fullText set, as the table may not exist otherwise.
    search.prepare(QStringLiteral("DELETE FROM generation_search WHERE rowid = ?"));
    search.addBindValue(id);
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM generations WHERE id = ?"));
    drop.addBindValue(id);
    // Removing a generation that is not there fails and is rolled back. Its photos and captions go
    // through the cascade.
    if ((m_fullText && !exec(search)) || !exec(drop) || drop.numRowsAffected() != 1 || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

bool HistoryStore::clear()
{
    if (!m_open)
        return false;
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    // An already empty history is cleared successfully. Ids go on from the last one given, as
    // AUTOINCREMENT keeps its counter when rows are deleted.
    if ((m_fullText && !execText(db, QStringLiteral("DELETE FROM generation_search")))
        || !execText(db, QStringLiteral("DELETE FROM generations")) || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}
