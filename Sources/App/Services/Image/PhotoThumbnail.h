#pragma once

#include "Services/Image/DecodeBudget.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// The picture a photo tile shows: the centred square of the upright photo (a
// square tile filled aspect-wise shows just that), at most maxSide pixels a
// side - the 85-point tile at up to three pixels a point.
namespace PhotoThumbnail {

constexpr int maxSide = 256;

// The thumbnail side for a photo of `size`: its shorter side, at most maxSide.
[[nodiscard]] int sideFor(const QSize &size);

// Cut from a uniformly scaled copy of the photo (the upload image), when that
// copy still has sideFor(originalSize) pixels across; nothing otherwise. The
// copy's buffer is reused, so pass it with std::move.
[[nodiscard]] std::optional<QImage> fromScaledCopy(QImage scaled, const QSize &originalSize);

// Decoded from the file, scaled while decoding.
[[nodiscard]] std::optional<QImage> fromFile(const QString &path, const DecodeConditions &conditions = {});

} // namespace PhotoThumbnail
