#pragma once

#include "Services/Image/DecodeBudget.h"
#include "Services/Image/PhotoModel.h"

#include <QString>
#include <optional>

// What the app does with a picked photo file: everything the strip keeps and a
// generation sends, made once at the moment of the pick. Synchronous, on the
// calling thread; no thread is started. Callers that must not wait (the UI
// thread) go through PhotoPreparationQueue.
class PhotoPreparation
{
public:
    PhotoPreparation() = delete;

    struct Outcome
    {
        std::optional<PhotoModel> photo;
        // Why there is no photo, when the user should be told: the decode
        // would pass the memory budget ("This photo is too large to prepare
        // (progressive, 268 MP)"). Empty for a file that is no picture, or a
        // preparation that was cancelled.
        QString refusal;
    };

    // The photo with a fresh id, its thumbnail and its data URL for the box
    // maxWidth × maxHeight (the remote limit configuration). No photo when the
    // file is not a complete picture Qt can read, the box has no room or the
    // decode would pass the budget. The box is taken as the configuration
    // gives it (64-bit there), never narrowed to int.
    [[nodiscard]] static Outcome prepare(const QString &path, double maxWidth, double maxHeight,
                                         const DecodeConditions &conditions);
    // The same, under the process's budget, without the reason.
    [[nodiscard]] static std::optional<PhotoModel> prepare(const QString &path, double maxWidth, double maxHeight);
};
