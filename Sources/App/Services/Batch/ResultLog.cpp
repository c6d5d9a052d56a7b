/*
 * Reads a results file, one JSON object per line, into a map from photo path to the stamps of its
 * successful results, which isDone() searches for an exact match. photoMembers() builds the
 * members that read() looks for, under the same keys, so the two must change together.
 */
#include "Services/Batch/ResultLog.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString PhotosKey = QStringLiteral("photos");
const QString SizeKey = QStringLiteral("size");
const QString ModifiedKey = QStringLiteral("modified");
const QString CaptionsKey = QStringLiteral("captions");
} // namespace

Result<ResultLog> ResultLog::read(const QString &path)
{
    ResultLog log;
    QFile file(path);
    // A file not there yet is an empty log, not an error: no photo is done.
    if (!file.exists())
        return log;
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("ResultLog"), 1, QStringLiteral("%1: %2").arg(path, file.errorString())};

    bool anyResult = false;
    bool anyLine = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // No line break: cut off by a run that was killed while writing it.
        if (!line.endsWith('\n'))
            break;
        if (line.trimmed().isEmpty())
            continue;
        anyLine = true;
        // A line that is not a JSON object gives an empty object here, so it has no photos and is
        // passed over.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QJsonArray photos = object.value(PhotosKey).toArray();
        if (photos.isEmpty())
            continue;
        // Set before the success check, so a file holding nothing but failures still counts as a
        // results file.
        anyResult = true;
        // A success: captions and no error (a streamed reply cut short has both).
        if (photos.size() != 1 || !object.contains(CaptionsKey) || object.contains(QStringLiteral("error"))
            || !object.value(SizeKey).isDouble())
            continue;
        const std::optional<qint64> modified = PhotoStamp::parseModified(object.value(ModifiedKey).toString());
        if (!modified)
            continue;
        // A photo changed between runs has several results under one path; each stamp is kept.
        log.m_done[photos.first().toString()].append(
            PhotoStamp{qint64(object.value(SizeKey).toDouble()), *modified});
    }
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("ResultLog"), 1, QStringLiteral("%1: %2").arg(path, file.errorString())};
    // An empty file, or one of blank lines, passes as an empty log.
    if (anyLine && !anyResult)
        return Error{QStringLiteral("ResultLog"), 2,
                     QStringLiteral("%1: not a file of results (--format jsonl); nothing was added to it").arg(path)};
    return log;
}

bool ResultLog::isDone(const QString &path, const PhotoStamp &stamp) const
{
    const auto found = m_done.constFind(path);
    return found != m_done.constEnd() && found->contains(stamp);
}

QJsonObject ResultLog::photoMembers(const QString &path, const std::optional<PhotoStamp> &stamp)
{
    QJsonObject object{{PhotosKey, QJsonArray{path}}};
    // Without a stamp the size and time are left out, and read() will not count the result as
    // done.
    if (stamp) {
        object.insert(SizeKey, double(stamp->size));
        object.insert(ModifiedKey, stamp->modifiedText());
    }
    return object;
}
