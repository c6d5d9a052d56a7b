#include "Services/Batch/PhotoWalk.h"

#include "Platform/Library/PhotoLibraryScan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>

namespace {

struct FolderId
{
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderId &, const FolderId &) = default;
};
size_t qHash(const FolderId &id, size_t seed = 0)
{
    return qHashMulti(seed, quint64(id.device), quint64(id.inode));
}

class Walker
{
public:
    explicit Walker(PhotoWalk::Depth depth)
        : m_depth(depth)
    {
    }

    // The folder's photos, unsorted, into `out`; false when the folder was
    // walked before (or cannot be looked at).
    bool walk(const QString &folder, QStringList &out, QStringList &problems)
    {
        struct stat status = {};
        // stat, not lstat: a link to a folder names the folder it leads to.
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
            return false;
        if (m_seen.contains({status.st_dev, status.st_ino}))
            return false;
        m_seen.insert({status.st_dev, status.st_ino});

        const QDir dir(folder);
        if (!QFileInfo(folder).isReadable()) {
            problems.append(QStringLiteral("%1: permission denied").arg(folder));
            return true;
        }
        // No QDir::Hidden: names starting with "." stay out, files and folders alike.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            const QString path = joined(folder, entry.fileName());
            if (entry.isDir()) {
                if (m_depth == PhotoWalk::Depth::recursive)
                    walk(path, out, problems);
            } else if (entry.isFile() && PhotoWalk::isPhotoName(entry.fileName())) {
                out.append(path);
            }
        }
        return true;
    }

private:
    // The folder as the user wrote it, then the names below it: the printed
    // path (and the shard's hash) does not depend on where the walk started.
    static QString joined(const QString &folder, const QString &name)
    {
        return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    }

    PhotoWalk::Depth m_depth;
    QSet<FolderId> m_seen;
};

} // namespace

bool PhotoWalk::isPhotoName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    const QString pattern = QStringLiteral("*.") + fileName.mid(dot + 1);
    const QStringList filters = PhotoLibraryScan::nameFilters();
    return std::any_of(filters.begin(), filters.end(),
                       [&pattern](const QString &filter) { return filter.compare(pattern, Qt::CaseInsensitive) == 0; });
}

PhotoWalk::Found PhotoWalk::expand(const QStringList &arguments, Depth depth)
{
    Found found;
    Walker walker(depth);
    for (const QString &argument : arguments) {
        if (!QFileInfo(argument).isDir()) {
            found.photos.append(argument); // a missing or odd file is reported when it is prepared
            continue;
        }
        QStringList photos;
        if (!walker.walk(argument, photos, found.problems))
            continue; // given twice, or inside a folder given before
        if (photos.isEmpty()) {
            found.problems.append(depth == Depth::recursive
                                      ? QStringLiteral("%1: no photo in this folder or below it").arg(argument)
                                      : QStringLiteral("%1: no photo in this folder (--recursive walks its folders)")
                                            .arg(argument));
            continue;
        }
        // Byte order of the UTF-8 paths: what `LC_ALL=C sort` gives, on any machine.
        QList<QByteArray> keys;
        keys.reserve(photos.size());
        for (const QString &photo : photos)
            keys.append(photo.toUtf8());
        std::sort(keys.begin(), keys.end());
        for (const QByteArray &key : keys)
            found.photos.append(QString::fromUtf8(key));
    }
    return found;
}
