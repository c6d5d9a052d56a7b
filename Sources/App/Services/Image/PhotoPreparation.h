#pragma once

#include "Services/Image/PhotoModel.h"

#include <QString>
#include <optional>

// What the app does with a picked photo file: everything the strip keeps and a
// generation sends, made once at the moment of the pick. Synchronous, on the
// calling thread; no thread is started.
class PhotoPreparation
{
public:
    PhotoPreparation() = delete;

    // The photo with a fresh id, its thumbnail and its data URL for the box
    // maxWidth × maxHeight (the remote limit configuration). Nothing when the
    // file is not a complete picture Qt can read or the box has no room; the
    // user is told nothing then. The box is taken as the configuration gives
    // it (64-bit there), never narrowed to int.
    [[nodiscard]] static std::optional<PhotoModel> prepare(const QString &path, double maxWidth, double maxHeight);
};
