/*
 * Turns a batch run's arguments into its list of work, filtering by shard before the results file,
 * so that skipped counts only this shard's photos.
 */
#include "Services/Batch/BatchPlan.h"

#include "Services/Batch/ResultLog.h"

BatchPlan BatchPlan::make(const QStringList &arguments, PhotoWalk::Depth depth, const std::optional<Shard> &shard,
                          const ResultLog *done)
{
    BatchPlan plan;
    PhotoWalk::Found found = PhotoWalk::expand(arguments, depth);
    plan.problems = std::move(found.problems);
    plan.found = found.photos.size();
    for (const QString &photo : std::as_const(found.photos)) {
        if (shard && !shard->takes(photo))
            continue;
        // A photo without a stamp can't be matched to an earlier result, so it stays in the plan;
        // its empty stamp is still appended to keep both lists in step.
        std::optional<PhotoStamp> stamp = PhotoStamp::of(photo);
        if (done && stamp && done->isDone(photo, *stamp)) {
            ++plan.skipped;
            continue;
        }
        plan.photos.append(photo);
        plan.stamps.append(stamp);
    }
    return plan;
}
