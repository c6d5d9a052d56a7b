// The history screen over a full history (1,000 generations of three photos
// and three captions each): the first page of the list as the screen reads it
// (HistoryListModel), a search through the full-text index and a two-letter
// search (LIKE), each against the same statement run by the sqlite3 shell on
// the same file in the same run. Ours: median of ROUNDS runs.
//   bench_history [ROUNDS]   (default 25)
#include "Services/History/HistoryStore.h"
#include "Views/History/HistoryListModel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
QByteArray thumbnail(int i)
{
    QImage image(256, 192, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 47) % 360, 150, 190));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(20 + i % 80, 30, 140, 120);
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 80);
    return out;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The wall time of one sqlite3 shell run that opens the file and runs the
// statement `repeats` times, its output thrown away (the shell still reads
// and formats every row).
double shellRunMs(const QString &file, const QString &statement, int repeats)
{
    QByteArray script = ".output /dev/null\n";
    for (int i = 0; i < repeats; ++i)
        script += statement.toUtf8() + ";\n";
    QProcess shell;
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!shell.waitForStarted(10000))
        return -1;
    shell.write(script);
    shell.closeWriteChannel();
    shell.waitForFinished(120000);
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

// One statement's time in the shell: a run with it repeated, less a run
// without it (start-up and opening the file), over the repeats; the median
// of five such pairs.
double shellStatementMs(const QString &file, const QString &statement, int repeats)
{
    QList<double> each;
    for (int i = 0; i < 5; ++i) {
        const double with = shellRunMs(file, statement, repeats);
        const double without = shellRunMs(file, statement, 0);
        if (with < 0 || without < 0)
            return -1;
        each << std::max(0.0, with - without) / repeats;
    }
    return median(each);
}

int shellRows(const QString &file, const QString &statement)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, statement});
    shell.waitForFinished(60000);
    return int(shell.readAllStandardOutput().count('\n'));
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 25;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("history.sqlite"));

    const QStringList words = {QStringLiteral("harbour"), QStringLiteral("sunset"), QStringLiteral("coffee"),
                               QStringLiteral("mountain"), QStringLiteral("city"),   QStringLiteral("garden"),
                               QStringLiteral("market"),  QStringLiteral("river"),  QStringLiteral("snow")};
    QList<QByteArray> thumbnails;
    for (int i = 0; i < 12; ++i)
        thumbnails << thumbnail(i);
    {
        HistoryStore store(file);
        if (!store.open()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            return 1;
        }
        QElapsedTimer fill;
        fill.start();
        for (int i = 0; i < HistoryStore::MaxGenerations; ++i) {
            HistoryEntry entry;
            const QString word = words[i % words.size()];
            entry.context = QStringLiteral("%1 day %2 with friends").arg(word).arg(i);
            entry.optionsText = QStringLiteral("Emojis · Hashtags · Short · Funny · English");
            entry.model = QStringLiteral("vision-model");
            for (int p = 0; p < 3; ++p)
                entry.photos << HistoryPhoto{thumbnails[(i + p) % thumbnails.size()], QByteArray(32, char('a' + p))};
            for (int c = 0; c < 3; ++c)
                entry.captions << HistoryCaption{
                    QStringLiteral("Caption %1 of a %2 afternoon: light on the water, a table by the window, and "
                                   "nowhere else to be ✨ #%2 #weekend #slowliving")
                        .arg(c)
                        .arg(word),
                    QString(), false};
            store.save(entry);
        }
        std::printf("history: %d generations, %lld ms to save them all (%0.2f ms each)\n", store.count(),
                    fill.elapsed(), double(fill.elapsed()) / HistoryStore::MaxGenerations);
    }
    QFileInfo info(file);
    std::printf("file: %.1f MB\n\n", double(info.size()) / 1e6);

    HistoryStore store(file);
    store.open();
    std::printf("search: %s\n\n", store.hasFullTextIndex() ? "FTS5 trigram index" : "LIKE");
    struct Case
    {
        const char *name;
        QString query;
    };
    const QList<Case> cases = {{"first page (30 rows)", QString()},
                               {"search \"harbour\" (index)", QStringLiteral("harbour")},
                               {"search \"sn\" (LIKE)", QStringLiteral("sn")}};
    std::printf("%-28s %10s %10s %8s %6s\n", "", "ours ms", "sqlite3 ms", "ratio", "rows");
    for (const Case &c : cases) {
        QList<double> ours;
        int rows = 0;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            // What the screen does: a list model that reads its first page.
            HistoryListModel model(store);
            model.setQuery(c.query);
            rows = model.rowCount();
            ours << double(clock.nsecsElapsed()) / 1e6;
        }
        const QString statement = store.pageStatementForShell(c.query, HistoryListModel::PageSize, 0);
        const double b = shellStatementMs(file, statement, 400);
        if (b < 0) {
            std::fprintf(stderr, "the sqlite3 shell failed (is it installed?)\n");
            return 1;
        }
        const int rowsInShell = shellRows(file, statement);
        const double a = median(ours);
        std::printf("%-28s %10.3f %10.3f %7.2fx %3d/%d\n", c.name, a, b, b > 0 ? a / b : 0.0, rows, rowsInShell);
    }
    std::printf("\nours: the screen's list model reading its first page through Qt SQL, values bound;\n"
                "sqlite3: the same statement, values written in, 400 times in one shell (output to /dev/null),\n"
                "less a shell run without it, per statement.\n");
    return 0;
}
