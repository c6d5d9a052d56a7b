/*
 * Saves generations through HistoryStore, reads them back through its own calls, and checks the
 * same files over a second, plain SQLite connection. Most tests take entries from one sample
 * builder and times from one stepping clock, so order and creation times are predictable. The raw
 * connection also prepares what a store must cope with on opening: old schemas, a missing search
 * table, a future version number. Stores are given a block of their own where the file must be
 * changed or reopened afterwards. The last test goes through a whole TestApp and its recorder
 * instead of a bare store.
 */
#include "Services/History/HistoryRecorder.h"
#include "Services/History/HistoryStore.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Image/PhotoModel.h"
#include "Support/ConsoleSpy.h"
#include "Support/TestApp.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The caption history against real SQLite files.
class TestHistoryStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The last time handed out by clock(). It is not reset between tests, so it keeps rising for
    // the whole run; the first call yields 09:31, not 09:30.
    QDateTime m_now = QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC);

    QString path(const QString &name = QStringLiteral("history.sqlite")) const { return m_dir.filePath(name); }

    // Steps m_now by a minute per call and returns the stepped value, so two saves cannot share a
    // creation time. The lambda holds this, and stores built from it share the one counter.
    HistoryStore::Clock clock()
    {
        return [this] {
            m_now = m_now.addSecs(60);
            return m_now;
        };
    }

    // Builds an unsaved entry with two photos and one caption per given text. Source, creation
    // time and descriptions are not set here, so tests that read them see what the store or the
    // type supplies.
    static HistoryEntry sample(const QString &context, const QStringList &captions)
    {
        HistoryEntry entry;
        entry.context = context;
        entry.options.isEmoji = true;
        entry.options.lengthId = QStringLiteral("length_short");
        entry.optionsText = QStringLiteral("Emojis · Short");
        entry.model = QStringLiteral("vision-model");
        // The explicit 10 counts the two JPEG marker bytes plus eight letters. These are not
        // decodable pictures; the store only has to return the same bytes. The keys have the 32
        // bytes of a SHA-256 digest and differ, so swapped photos would show up.
        entry.photos = {HistoryPhoto{QByteArray("\xff\xd8jpeg-one", 10), QByteArray(32, 'a')},
                        HistoryPhoto{QByteArray("\xff\xd8jpeg-two", 10), QByteArray(32, 'b')}};
        for (const QString &text : captions)
            entry.captions << HistoryCaption{text, QString(), false};
        return entry;
    }

    // A raw connection of the test's own, closed with the returned guard.
    struct Raw
    {
        // Qt keeps connections in a registry by name, and adding a name twice replaces the earlier
        // connection. A fresh UUID lets a Raw live beside the store's connection and other Raws.
        QString name = QUuid::createUuid().toString();
        QSqlDatabase db;
        explicit Raw(const QString &file)
        {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.open();
        }
        // Gives the first column of the first row, or an invalid QVariant when the statement fails
        // or finds no row. The query is local, so it is gone before the destructor removes the
        // connection.
        QVariant scalar(const QString &sql)
        {
            QSqlQuery query(db);
            if (!query.exec(sql) || !query.next())
                return QVariant();
            return query.value(0);
        }
        ~Raw()
        {
            db.close();
            // The member has to let go of the connection before removeDatabase(), or Qt warns that
            // it is still in use. Queries made on db must be destroyed before this too, which
            // holds when they are declared after the Raw.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
    };

private Q_SLOTS:
    // Runs before each test function and each data row. It clears the whole folder, not just
    // history.sqlite, so leftover -wal files and moved-aside copies cannot reach the next test's
    // counts.
    void init()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    void savesAndReadsBack()
    {
        HistoryStore store(path(), clock());
        QVERIFY(store.open());
        HistoryEntry entry = sample(QStringLiteral("Golden hour in Lisbon"), {QStringLiteral("First"), QStringLiteral("Second ✨")});
        // Only the second caption is changed; the first stays as written, so the comparison below
        // covers both states in one entry.
        entry.captions[1].edited = QStringLiteral("Second, edited");
        entry.captions[1].copied = true;
        entry.captions[1].fittedFor = QStringLiteral("x");
        // Descriptions: one as written and edited, one that did not come back.
        entry.altTextAsked = true;
        entry.photos[0].altText = QStringLiteral("A tram climbing a steep street at sunset");
        entry.photos[0].altEdited = QStringLiteral("A yellow tram climbing a steep street at sunset");
        const std::optional<qint64> id = store.save(entry);
        QVERIFY(id);

        const std::optional<HistoryEntry> back = store.entry(*id);
        QVERIFY(back);
        // Holds because the clock stores what it returns: m_now is still the time given to the
        // save. A further clock call between save and this line would break the comparison.
        QCOMPARE(back->createdAt, m_now);
        QCOMPARE(back->context, entry.context);
        QCOMPARE(back->options, entry.options);
        QCOMPARE(back->optionsText, entry.optionsText);
        QCOMPARE(back->model, entry.model);
        // The sample leaves source alone, so this is the value an entry gets when nobody names
        // one.
        QCOMPARE(back->source, QStringLiteral("app"));
        QCOMPARE(back->photos, entry.photos);
        // Null is checked on its own because QString treats null and empty as equal in
        // comparisons, and a description that did not come back must stay null.
        QVERIFY(back->photos[1].altText.isNull());
        QCOMPARE(back->photos[0].shownAltText(), entry.photos[0].altEdited);
        QVERIFY(back->altTextAsked);
        QCOMPARE(back->captions, entry.captions);
        QVERIFY(!back->captions[0].isEdited());
        // Positions count from 0, so the sample's two photos are 0 and 1. Position 2 yields empty
        // bytes rather than a failure, and an unknown id yields no entry.
        QCOMPARE(store.thumbnail(*id, 1), entry.photos[1].thumbnailJpeg);
        QVERIFY(store.thumbnail(*id, 2).isEmpty());
        QVERIFY(!store.entry(*id + 1));

        // The list row, and the file as SQLite sees it: WAL, current schema, owner-only.
        const QList<HistorySummary> rows = store.page(QString(), 10, 0);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].firstCaption, QStringLiteral("First"));
        QCOMPARE(rows[0].captionCount, 2);
        QCOMPARE(rows[0].photoCount, 2);
        // Opened while the store is still open. SQLite normally deletes the -wal file when the
        // last connection closes, so the existence check below depends on the store being alive.
        Raw raw(path());
        QCOMPARE(raw.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(raw.scalar(QStringLiteral("PRAGMA user_version")).toInt(), HistoryStore::SchemaVersion);
        for (const QString &file : {path(), path() + QStringLiteral("-wal")}) {
            QVERIFY2(QFile::exists(file), qPrintable(file));
            // Qt reports the owner's bits a second time in 0x7000; the mask drops them. What
            // remains must be 0x0600, read and write for the user and nothing for group or others.
            QCOMPARE(QFile::permissions(file) & 0x0777 /* user, group, other */,
                     QFileDevice::ReadUser | QFileDevice::WriteUser);
        }
    }

    void editsCopiesAndRemovals()
    {
        HistoryStore store(path(), clock());
        QVERIFY(store.open());
        const qint64 first = *store.save(sample(QStringLiteral("one"), {QStringLiteral("a"), QStringLiteral("b")}));
        const qint64 second = *store.save(sample(QStringLiteral("two"), {QStringLiteral("c")}));

        QVERIFY(store.setEditedText(first, 0, QStringLiteral("a, better")));
        // The newest row comes first, so last() is the older generation. The list shows the edited
        // text in place of the original.
        QCOMPARE(store.page(QString(), 10, 0).last().firstCaption, QStringLiteral("a, better"));
        QVERIFY(store.markCopied(first, 0));
        // The third argument names the network an edit was fitted for. The steps below replace
        // such an edit with one that has no network, then revert one, and the name must be gone in
        // both cases.
        QVERIFY(store.setEditedText(first, 1, QStringLiteral("b, for X"), QStringLiteral("x")));
        QCOMPARE(store.entry(first)->captions[1].fittedFor, QStringLiteral("x"));
        QVERIFY(store.setEditedText(first, 1, QStringLiteral("b, by hand")));
        QCOMPARE(store.entry(first)->captions[1].fittedFor, QString()); // the user's own edit now
        QVERIFY(store.setEditedText(first, 1, QStringLiteral("b, for X"), QStringLiteral("x")));
        QVERIFY(store.setEditedText(first, 1, QString(), QStringLiteral("x"))); // a revert forgets the network too
        QCOMPARE(store.entry(first)->captions[1], (HistoryCaption{QStringLiteral("b"), QString(), false, QString()}));
        QVERIFY(store.setEditedAltText(first, 1, QStringLiteral("Two boats")));
        QCOMPARE(store.entry(first)->photos[1].shownAltText(), QStringLiteral("Two boats"));
        // A null text takes the edit back, and altEdited must then read as null rather than as an
        // empty description.
        QVERIFY(store.setEditedAltText(first, 1, QString()));
        QVERIFY(store.entry(first)->photos[1].altEdited.isNull());
        QVERIFY(!store.setEditedAltText(first, 2, QStringLiteral("no such photo")));
        QVERIFY(store.setEditedText(first, 0, QString())); // revert
        const HistoryEntry back = *store.entry(first);
        // Reverting the text leaves the copied flag set: the caption is back to a with no edit,
        // yet still counts as copied.
        QCOMPARE(back.captions[0], (HistoryCaption{QStringLiteral("a"), QString(), true}));
        QVERIFY(!store.setEditedText(first, 5, QStringLiteral("no such caption")));
        // An id well past the last one saved. Changing something that does not exist reports
        // false.
        QVERIFY(!store.markCopied(second + 10, 0));

        QVERIFY(store.remove(first));
        // The second removal of the same id finds nothing and says so.
        QVERIFY(!store.remove(first));
        QCOMPARE(store.count(), 1);
        Raw raw(path());
        // The child tables are read directly, because the store's own calls would not show
        // captions or photos left behind by a removed generation.
        QCOMPARE(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM captions WHERE generation_id = %1").arg(first)).toInt(), 0);
        QCOMPARE(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM photos WHERE generation_id = %1").arg(first)).toInt(), 0);
        QVERIFY(store.clear());
        QCOMPARE(store.count(), 0);
        // Counting with a query takes the search path, so this checks that clear() leaves nothing
        // to be found there either.
        QCOMPARE(store.count(QStringLiteral("two")), 0);
    }

    void pagesNewestFirst()
    {
        HistoryStore store(path(), clock());
        QVERIFY(store.open());
        for (int i = 0; i < 7; ++i)
            store.save(sample(QStringLiteral("context %1").arg(i), {QStringLiteral("caption %1").arg(i)}));
        QStringList seen;
        // Offsets 0, 3 and 6 give pages of 3, 3 and 1 rows, which together must list the seven
        // entries once each.
        for (int offset = 0; offset < 9; offset += 3)
            for (const HistorySummary &row : store.page(QString(), 3, offset))
                seen << row.context;
        QCOMPARE(seen, (QStringList{"context 6", "context 5", "context 4", "context 3", "context 2", "context 1",
                                    "context 0"}));
        // A limit of 0 means no rows, not unlimited.
        QVERIFY(store.page(QString(), 0, 0).isEmpty());
    }

    // Sixteen queries, each run with the index and without it, make 32 rows. Both modes must find
    // the same entries, so a query added here is tested on both.
    void search_data()
    {
        QTest::addColumn<bool>("fullText");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found"); // contexts, newest first
        for (bool fullText : {true, false}) {
            const QString mode = fullText ? QStringLiteral("index") : QStringLiteral("LIKE");
            // Starts a row, fills in the fullText column and returns the row, so the callers below
            // supply just the query and the expected contexts.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(mode + QStringLiteral(": ") + QLatin1String(name))) << fullText;
            };
            row("everything") << QString() << QStringList{"100% cotton", "Tokyo tower", "Golden hour"};
            row("context, any case") << QStringLiteral("GOLDEN") << QStringList{"Golden hour"};
            row("inside a word") << QStringLiteral("olde") << QStringList{"Golden hour"};
            row("a caption") << QStringLiteral("sunset") << QStringList{"Golden hour"};
            row("an edited caption") << QStringLiteral("rewritten") << QStringList{"Tokyo tower"};
            row("no space between words") << QStringLiteral("東京タ") << QStringList{"Tokyo tower"};
            // One character shorter than the query above. It must be found in index mode as well
            // as by LIKE.
            row("two characters") << QStringLiteral("東京") << QStringList{"Tokyo tower"};
            row("percent is literal") << QStringLiteral("0%") << QStringList{"100% cotton"};
            // As a wildcard this would match 100% cotton, a 1 with a c somewhere after it. Finding
            // nothing shows that the percent sign was taken literally.
            row("percent is no wildcard") << QStringLiteral("1%c") << QStringList{};
            // The same check with two characters: as a wildcard it would find the captions
            // starting Sunset and So.
            row("percent is no wildcard, short") << QStringLiteral("S%") << QStringList{};
            // As a wildcard the underscore would stand for the l of Golden.
            row("underscore is no wildcard") << QStringLiteral("Go_den") << QStringList{};
            row("underscore is no wildcard, short") << QStringLiteral("o_") << QStringList{};
            // Two characters to SQLite but four UTF-16 units in a QString, so a length test on
            // QString::size() would take this for a longer query.
            row("two emoji") << QStringLiteral("🌊🌅") << QStringList{"Golden hour"};
            row("quotes are text") << QStringLiteral("\"soft\"") << QStringList{"100% cotton"};
            // Read as an operator, OR would find both the cotton and the tower entries. Taken as
            // text, the phrase occurs in neither.
            row("query syntax is text") << QStringLiteral("cotton OR tower") << QStringList{};
            row("nothing") << QStringLiteral("zebra") << QStringList{};
        }
    }

    void search()
    {
        QFETCH(bool, fullText);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        {
            // This store lives in its own block so that it is gone before the table is dropped and
            // the file is opened again below.
            HistoryStore store(path(), clock());
            QVERIFY(store.open());
            store.save(sample(QStringLiteral("Golden hour"), {QStringLiteral("Sunset over the river 🌊🌅")}));
            const qint64 tokyo = *store.save(sample(QStringLiteral("Tokyo tower"), {QStringLiteral("東京タワーの夜")}));
            // The edit comes after the save, so the search must cover later changes and not just
            // the text first stored.
            store.setEditedText(tokyo, 0, QStringLiteral("東京タワーの夜, rewritten"));
            store.save(sample(QStringLiteral("100% cotton"), {QStringLiteral("So \"soft\" you'll nap")}));
        }
        if (!fullText) { // as a SQLite without FTS5 leaves the file
            Raw raw(path());
            QSqlQuery(raw.db).exec(QStringLiteral("DROP TABLE generation_search"));
        }
        HistoryStore store(path(), clock());
        QVERIFY(store.open());
        // Also checks that opening a file already at the current version does not bring the
        // dropped table back; the LIKE rows rely on that.
        QCOMPARE(store.hasFullTextIndex(), fullText);
        QStringList contexts;
        for (const HistorySummary &row : store.page(query, 50, 0))
            contexts << row.context;
        QCOMPARE(contexts, found);
        // The count must agree with the page for the same query.
        QCOMPARE(store.count(query), found.size());
    }

    // Opens three kinds of older file in turn: an empty one, one of version 1 and one of version
    // 2. After opening, the latter two must carry the current version number, keep their rows and
    // accept new writes.
    void migratesFromEveryEarlierVersion()
    {
        // An empty file, as a crash right after creating it leaves one.
        QFile(path()).open(QIODevice::WriteOnly);
        {
            HistoryStore store(path(), clock());
            QVERIFY(store.open());
            QVERIFY(store.save(sample(QStringLiteral("fresh"), {QStringLiteral("x")})));
        }
        // An empty file counts as a new history, not as a broken one, so nothing may be moved
        // aside.
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("*.broken-*")}).isEmpty());

        // A file of version 1, written before the photo digests and the index.
        const QString old = path(QStringLiteral("v1.sqlite"));
        {
            Raw raw(old);
            // Runs the store's own migration steps from nothing up to version 1, so the old layout
            // comes from the same code that upgrades it. The rows are then inserted with plain
            // SQL, as the store itself writes the current layout.
            QVERIFY(HistoryStore::migrate(raw.db, 0, 1));
            QSqlQuery insert(raw.db);
            QVERIFY(insert.exec(QStringLiteral(
                "INSERT INTO generations (id, created_at, context, options_text, model)"
                " VALUES (7, 1765000000000, 'Harbour at dawn', 'Short', 'm')")));
            QVERIFY(insert.exec(QStringLiteral("INSERT INTO captions (generation_id, position, text) VALUES (7, 0, 'Boats asleep')")));
            QVERIFY(insert.exec(QStringLiteral("INSERT INTO photos (generation_id, position, thumbnail) VALUES (7, 0, x'ffd8')")));
        }
        {
            HistoryStore store(old, clock());
            QVERIFY(store.open());
            Raw raw(old);
            QCOMPARE(raw.scalar(QStringLiteral("PRAGMA user_version")).toInt(), HistoryStore::SchemaVersion);
            const HistoryEntry entry = *store.entry(7);
            QCOMPARE(entry.context, QStringLiteral("Harbour at dawn"));
            // The version 1 row was inserted without a source, so the upgrade has to supply this
            // one.
            QCOMPARE(entry.source, QStringLiteral("app"));
            QCOMPARE(entry.photos.size(), 1);
            // Photos saved before digests existed have an empty key, not an invented one.
            QVERIFY(entry.photos[0].key.isEmpty());
            QCOMPARE(store.count(QStringLiteral("asleep")), 1); // the old rows are in the new index
            QVERIFY(store.save(sample(QStringLiteral("new"), {QStringLiteral("y")})));
            QCOMPARE(store.count(), 2);
        }

        // A file of version 2, from before the descriptions: read as none asked
        // for, and written to as any other.
        const QString v2 = path(QStringLiteral("v2.sqlite"));
        {
            Raw raw(v2);
            QVERIFY(HistoryStore::migrate(raw.db, 0, 2));
            QSqlQuery insert(raw.db);
            // The options text has no isAltText key, which is what the check on market.options
            // below depends on.
            QVERIFY(insert.exec(QStringLiteral(
                "INSERT INTO generations (id, created_at, context, options, options_text, model, source)"
                " VALUES (3, 1766000000000, 'Market day', '{\"countryId\":\"fr\",\"didSetSwitchValue\":true,"
                "\"isEmoji\":true,\"isHashtags\":false,\"lengthId\":\"length_short\",\"targetAudienceId\":"
                "\"audience_auto\",\"toneId\":\"tone_auto\"}', 'Emojis', 'm', 'command line')")));
            QVERIFY(insert.exec(QStringLiteral("INSERT INTO captions (generation_id, position, text, edited) VALUES (3, 0, 'Stalls', 'Stalls!')")));
            QVERIFY(insert.exec(QStringLiteral("INSERT INTO photos (generation_id, position, thumbnail, photo_key) VALUES (3, 0, x'ffd8', x'01')")));
        }
        HistoryStore store(v2, clock());
        QVERIFY(store.open());
        QCOMPARE(Raw(v2).scalar(QStringLiteral("PRAGMA user_version")).toInt(), HistoryStore::SchemaVersion);
        const HistoryEntry market = *store.entry(3);
        QVERIFY(!market.altTextAsked);
        QVERIFY(market.photos[0].altText.isNull() && market.photos[0].altEdited.isNull());
        QCOMPARE(market.captions[0], (HistoryCaption{QStringLiteral("Stalls"), QStringLiteral("Stalls!"), false, QString()}));
        QCOMPARE(market.options.countryId, QStringLiteral("fr"));
        QVERIFY(market.options.isAltText); // options stored before the switch read with it on
        // A description edit and a fitted network are written to the old row, which shows that the
        // upgraded row has room for both.
        QVERIFY(store.setEditedAltText(3, 0, QStringLiteral("Fruit stalls under awnings")));
        QVERIFY(store.setEditedText(3, 0, QStringLiteral("Stalls"), QStringLiteral("threads")));
        QCOMPARE(store.entry(3)->photos[0].shownAltText(), QStringLiteral("Fruit stalls under awnings"));
        QCOMPARE(store.entry(3)->captions[0].fittedFor, QStringLiteral("threads"));
    }

    void keepsTheNewestThousand()
    {
        HistoryStore store(path(), clock());
        QVERIFY(store.open());
        qint64 firstId = 0;
        for (int i = 0; i < HistoryStore::MaxGenerations; ++i) {
            // The -end suffix keeps the searches below exact: a search for gen-1 alone would also
            // find gen-10 and gen-100, as words match by their parts.
            const std::optional<qint64> id = store.save(sample(QStringLiteral("gen-%1-end").arg(i), {QStringLiteral("c%1").arg(i)}));
            QVERIFY(id);
            if (i == 0)
                firstId = *id;
        }
        QCOMPARE(store.count(), HistoryStore::MaxGenerations);
        QVERIFY(store.entry(firstId));
        // One save past the limit must push out exactly one generation, the oldest, and leave the
        // count where it was.
        QVERIFY(store.save(sample(QStringLiteral("one too many"), {QStringLiteral("c")})));
        QCOMPARE(store.count(), HistoryStore::MaxGenerations);
        QVERIFY(!store.entry(firstId));
        // Relies on ids being handed out one after another, so firstId + 1 is the second
        // generation saved.
        QVERIFY(store.entry(firstId + 1));
        QCOMPARE(store.count(QStringLiteral("gen-0-end")), 0); // gone from the index too
        QCOMPARE(store.count(QStringLiteral("gen-1-end")), 1);
        Raw raw(path());
        QCOMPARE(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM captions")).toInt(), HistoryStore::MaxGenerations);
        // The sample has two photos and one caption here, so the tables must hold 2 and 1 rows per
        // kept generation; more would mean rows left from the one pushed out.
        QCOMPARE(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM photos")).toInt(), 2 * HistoryStore::MaxGenerations);
        QCOMPARE(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM generation_search")).toInt(), HistoryStore::MaxGenerations);
    }

    void brokenFilesAreMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a newer schema
        QTest::newRow("not a database") << QByteArray("this is no SQLite file, just text\n").repeated(200);
        // Begins with SQLite's real 16-byte file header and goes on with filler, so a look at the
        // header alone would accept it. The length is given because the header ends in a zero
        // byte, where a plain C string would stop.
        QTest::newRow("a truncated database") << QByteArray("SQLite format 3\0", 16) + QByteArray(5000, '\x07');
    }

    void brokenFilesAreMovedAside()
    {
        QFETCH(QByteArray, content);
        {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Has to exist before open(), which is where the line checked at the end is printed.
        ConsoleSpy console;
        HistoryStore store(path(), clock());
        // Opening succeeds despite the bad file: it is renamed and a new, usable history takes its
        // place.
        QVERIFY(store.open());
        QVERIFY(store.save(sample(QStringLiteral("after"), {QStringLiteral("saved")})));
        QCOMPARE(store.count(), 1);
        const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("history.sqlite.broken-*")});
        QCOMPARE(aside.size(), 1);
        QFile moved(m_dir.filePath(aside.first()));
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), content); // kept as it was
        const QStringList lines = console.linesStartingWith(QStringLiteral("HISTORY: history.sqlite could not be opened"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(QStringLiteral(", starting a new one")));
    }

    void aNewerSchemaIsLeftAlone()
    {
        {
            HistoryStore store(path(), clock());
            QVERIFY(store.open());
            QVERIFY(store.save(sample(QStringLiteral("from later"), {QStringLiteral("kept")})));
        }
        {
            Raw raw(path());
            // Raises only the version number; tables and rows stay as the store wrote them. 99
            // stands for a schema above HistoryStore::SchemaVersion.
            QVERIFY(QSqlQuery(raw.db).exec(QStringLiteral("PRAGMA user_version = 99")));
        }
        ConsoleSpy console;
        HistoryStore store(path(), clock());
        // Unlike a broken file, a newer one makes open() fail, and a later save is refused as
        // well. Starting afresh here would hide a history that a newer program can still read.
        QVERIFY(!store.open());
        QVERIFY(!store.save(sample(QStringLiteral("x"), {QStringLiteral("y")})));
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("history.sqlite.broken-*")}).isEmpty());
        // Reported once, although both the opening and the save failed.
        QCOMPARE(console.linesStartingWith(QStringLiteral("HISTORY: not available: written by a newer version")).size(), 1);
        Raw raw(path());
        QCOMPARE(raw.scalar(QStringLiteral("SELECT COUNT(*) FROM generations")).toInt(), 1);
    }

    void keysetPagesIgnoreNewRows()
    {
        HistoryStore store(path(), clock());
        QVERIFY(store.open());
        for (int i = 0; i < 5; ++i)
            store.save(sample(QStringLiteral("old %1").arg(i), {QStringLiteral("c")}));
        // The third argument is the id to continue below, and 0 starts at the newest. This page
        // holds old 4 and old 3.
        const QList<HistorySummary> first = store.pageBefore(QString(), 2, 0);
        QCOMPARE(first.last().context, QStringLiteral("old 3"));
        store.save(sample(QStringLiteral("new"), {QStringLiteral("c")})); // as the command line might, meanwhile
        QStringList next;
        // Continues below the id of old 3. With an offset of 2 the new row would have pushed
        // everything down by one, and old 3 would have come up a second time.
        for (const HistorySummary &row : store.pageBefore(QString(), 10, first.last().id))
            next << row.context;
        QCOMPARE(next, (QStringList{"old 2", "old 1", "old 0"}));
        QCOMPARE(store.summary(first.first().id)->context, QStringLiteral("old 4"));
        QVERIFY(!store.summary(9999));
    }

    void unusableFolderLeavesTheStoreEmpty()
    {
        // A plain file where the folder should be: nothing can be created.
        const QString blocker = path(QStringLiteral("not-a-folder"));
        // The temporary QFile creates the file and closes it at the end of the statement. A path
        // below it can then not be created, whatever the user's rights.
        QFile(blocker).open(QIODevice::WriteOnly);
        ConsoleSpy console;
        HistoryStore store(blocker + QStringLiteral("/history.sqlite"), clock());
        QVERIFY(!store.open());
        QVERIFY(!store.save(sample(QStringLiteral("x"), {QStringLiteral("y")})));
        // Reading from a store that did not open gives an empty list, so callers need no separate
        // check before showing it.
        QVERIFY(store.page(QString(), 10, 0).isEmpty());
        QCOMPARE(console.linesStartingWith(QStringLiteral("HISTORY: not available")).size(), 1);
    }

    void recordsNoPathAndNoMetadata()
    {
        TestApp app(TestApp::completeConfig());
        QVERIFY(app.waitForConfig());
        // Just a string; no such file is created. The photo already carries its picture and link,
        // so the path can reach the history only by being copied from the model or the picture's
        // text.
        const QString secretPath = app.dir.filePath(QStringLiteral("Private Trip/IMG_2041.jpg"));
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // Plants the path inside the picture as well, because Qt's image writers can carry such
        // text into the encoded file.
        picture.setText(QStringLiteral("Description"), QStringLiteral("taken at ") + secretPath);
        PhotoModel photo;
        photo.id = QUuid::createUuid();
        photo.source = secretPath;
        photo.thumbnail = picture;
        photo.link = JpegDataUrl::fromUrl(u"data:image/jpeg;base64,AAAA\r\nBBBB");
        ResponseData reply;
        reply.data = {DescriptionItem{QStringLiteral("Green everywhere")}};
        CaptionOptionModel options;
        options.isHashtags = true;
        options.toneId = QStringLiteral("tone_funny");
        const std::optional<qint64> id = app.services->historyRecorder().record(
            QStringLiteral("a walk"), options, {photo}, reply, QStringLiteral("vision"));
        QVERIFY(id);

        const HistoryEntry entry = *app.services->history().entry(*id);
        // The options set here give Hashtags and Funny; English comes from an option left at its
        // default.
        QCOMPARE(entry.optionsText, QStringLiteral("Hashtags · Funny · English"));
        QCOMPARE(entry.photos[0].key, HistoryRecorder::photoKey(photo.link));
        // The key is the URL's own hash, line breaks and all, as saved generations were keyed.
        QCOMPARE(entry.photos[0].key,
                 QCryptographicHash::hash("data:image/jpeg;base64,AAAA\r\nBBBB", QCryptographicHash::Sha256));
        const QByteArray jpeg = entry.photos[0].thumbnailJpeg;
        QVERIFY(jpeg.startsWith("\xff\xd8"));
        // In JPEG picture data an FF byte is followed by 00 or a restart marker, so FF E1 does not
        // turn up there by chance.
        QVERIFY(!jpeg.contains("\xff\xe1")); // no APP1 (EXIF, XMP)
        QVERIFY(!jpeg.contains("IMG_2041"));
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer, "jpeg");
        // 300 by 200 is scaled to fit 256: the height is 256 * 200 / 300 = 170.67, cut to 170.
        QCOMPARE(reader.size(), QSize(256, 170));
        QVERIFY(reader.text(QStringLiteral("Description")).isEmpty());

        // Nowhere in the files either.
        for (const QString &file : {app.services->historyPath(), app.services->historyPath() + QStringLiteral("-wal")}) {
            QFile stored(file);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            const QByteArray bytes = stored.readAll();
            QVERIFY(!bytes.contains("IMG_2041"));
            QVERIFY(!bytes.contains("Private Trip"));
        }
    }
};

// Runs the slots on a single TestHistoryStore object, which is why the folder and m_now are shared
// between tests and init() has to clean up.
QTEST_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
