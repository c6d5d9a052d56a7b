/*
 * Walks a folder tree for image files and returns their paths, dates and sizes as a sorted list.
 * scan() lets the directory iterator match names against nameFilters(), then drops hidden entries
 * and sorts what is left. Nothing is shared between calls but the filter list, built on first use.
 */
#include "Platform/Library/PhotoLibraryScan.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

QStringList PhotoLibraryScan::nameFilters()
{
    static const QStringList filters = [] {
        const QList<QByteArray> supported = QImageReader::supportedImageFormats();
        QStringList out;
        const QList<QPair<QByteArray, QStringList>> photoFormats = {
            {"jpeg", {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe")}},
            {"png", {QStringLiteral("png")}},
            {"webp", {QStringLiteral("webp")}},
            {"heif", {QStringLiteral("heif"), QStringLiteral("heic")}},
            {"heic", {QStringLiteral("heic")}},
            {"gif", {QStringLiteral("gif")}},
            {"bmp", {QStringLiteral("bmp")}},
        };
        for (const auto &[format, endings] : photoFormats) {
            if (!supported.contains(format))
                continue;
            for (const QString &ending : endings) {
                for (const QString &pattern : {QStringLiteral("*.") + ending, QStringLiteral("*.") + ending.toUpper()}) {
                    // Both "heif" and "heic" bring the ending heic, so with both supported its
                    // patterns would otherwise appear twice.
                    if (!out.contains(pattern))
                        out.append(pattern);
                }
            }
        }
        return out;
    }();
    return filters;
}

QList<PhotoLibraryScan::Entry> PhotoLibraryScan::scan(const QString &folder, int limit)
{
    QList<Entry> entries;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return entries;
    const QDir root(folder);
    // QDirIterator walks a link back up the tree only once.
    QDirIterator it(folder, nameFilters(), QDir::Files | QDir::Readable,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext() && entries.size() < limit) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Judged relative to the folder, so a library that itself lies under a hidden folder is
        // still listed, while "trip/.cache/a.jpg" is skipped.
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        if (relative.startsWith(QLatin1Char('.')) || relative.contains(QLatin1String("/.")))
            continue;
        if (!info.isFile())
            continue;
        entries.append(Entry{info.absoluteFilePath(), info.lastModified().toMSecsSinceEpoch(), info.size()});
    }
    // Breaking ties by path gives an unchanged folder the same order each time, so
    // PhotoLibraryModel::apply finds equal lists and does not reset the model.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.modifiedMs != b.modifiedMs ? a.modifiedMs > b.modifiedMs : a.path < b.path;
    });
    return entries;
}
