#pragma once

#include "Services/Batch/PhotoStamp.h"
#include "Services/Support/Error.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// The results file of a batch (`--format jsonl`, one generation per line):
// which photos it already holds a success for, and how a result is written
// there, so that a run picks up where a stopped one left off.
//
// A line is {"photos":[path], "size":…, "modified":…, "captions":[…],
// "model":…} or, for a photo that failed, {"photos":[path], …, "error":
// {"code":…, "message":…}} (with the captions it brought, for a streamed reply
// cut short: not a success either). A streamed reply's lines for single
// captions ({"photos", "index", "caption"}) are not results. A line the file
// holds only in part (a run killed while writing it) is not a result.
class ResultLog
{
public:
    // The photos with a success in the file, each with the stamp it had then.
    // A missing or empty file holds none; a file that cannot be read, or whose
    // lines are not results at all, is an error (it is not ours to add to).
    [[nodiscard]] static Result<ResultLog> read(const QString &path);

    // Whether the photo, as it is now, has a success in the file.
    [[nodiscard]] bool isDone(const QString &path, const PhotoStamp &stamp) const;
    [[nodiscard]] qsizetype size() const { return m_done.size(); }

    // The members that name the photo a result is for.
    [[nodiscard]] static QJsonObject photoMembers(const QString &path, const std::optional<PhotoStamp> &stamp);

private:
    QHash<QString, QList<PhotoStamp>> m_done;
};
