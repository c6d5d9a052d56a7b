#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The pictures of the desktop's photo library: every image file in the
// pictures folder and its subfolders, newest first. Only names and dates are
// read, never pixels, so a scan of thousands of photos is quick; it still runs
// off the UI thread.
namespace PhotoLibraryScan {

struct Entry
{
    QString path;
    qint64 modifiedMs = 0;
    qint64 size = 0;
    friend bool operator==(const Entry &, const Entry &) = default;
};

// The file name endings the library lists: the photo formats Qt can read here.
[[nodiscard]] QStringList nameFilters();

// At most `limit` entries, newest first (equal times by path). Hidden folders
// and files are skipped; links are followed once. A missing folder is empty.
[[nodiscard]] QList<Entry> scan(const QString &folder, int limit = 20000);

} // namespace PhotoLibraryScan
