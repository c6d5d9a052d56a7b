/*
 * Takes a file's size and modification time from the disk, and turns that time into UTC text and
 * back.
 */
#include "Services/Batch/PhotoStamp.h"

#include <QDateTime>
#include <QFileInfo>

std::optional<PhotoStamp> PhotoStamp::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return PhotoStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

QString PhotoStamp::modifiedText() const
{
    // Milliseconds are kept because stamps are compared exactly: whole seconds would make an
    // unchanged photo look new.
    return QDateTime::fromMSecsSinceEpoch(modifiedMs, Qt::UTC).toString(Qt::ISODateWithMs);
}

std::optional<qint64> PhotoStamp::parseModified(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}
