#pragma once

#include "Services/Batch/PhotoStamp.h"
#include "Services/Batch/PhotoWalk.h"
#include "Services/Batch/Shard.h"

#include <QList>
#include <QStringList>
#include <optional>

class ResultLog;

// The photos a batch run does: its arguments walked (PhotoWalk), only those
// of its shard kept, and those a results file already holds a success for
// (as they are now: same path, size and modification time) left out.
struct BatchPlan
{
    QStringList photos;                      // to do, in order
    QList<std::optional<PhotoStamp>> stamps; // each one's, as found now
    qsizetype found = 0;                     // walked, before the shard and the results file
    qsizetype skipped = 0;                   // done before, by the results file
    QStringList problems;                    // from the walk, for the user

    [[nodiscard]] static BatchPlan make(const QStringList &arguments, PhotoWalk::Depth depth,
                                        const std::optional<Shard> &shard, const ResultLog *done);
};
