/*
 * Makes a photo's square thumbnail by one of two routes: cutting it from a copy that is already
 * scaled, or decoding the file at reduced size. Both take the side from sideFor() on the upright
 * photo's size, and neither enlarges: a copy too small for that side gives nothing.
 */
#include "Services/Image/PhotoThumbnail.h"

#include "Services/Image/ImageDownscaler.h"
#include "Services/Image/PickedImageReader.h"

#include <algorithm>
#include <cmath>

namespace {
QRect centredSquare(const QSize &size, int side)
{
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}
} // namespace

int PhotoThumbnail::sideFor(const QSize &size)
{
    return std::min({maxSide, size.width(), size.height()});
}

std::optional<QImage> PhotoThumbnail::fromScaledCopy(QImage scaled, const QSize &originalSize)
{
    const int side = sideFor(originalSize);
    const int available = std::min(scaled.width(), scaled.height());
    if (scaled.isNull() || side <= 0 || available < side)
        return std::nullopt;
    // The cut spans the copy's whole shorter side: 1568 x 1176 gives a 1176 square from x = 196,
    // then reduced.
    const QRect square = centredSquare(scaled.size(), available);
    const QImage thumbnail = ImageDownscaler::downscaled(std::move(scaled), square, QSize(side, side));
    if (thumbnail.isNull())
        return std::nullopt;
    return thumbnail.copy(); // compact: the scaled copy's buffer goes
}

std::optional<QImage> PhotoThumbnail::fromFile(const QString &path, const DecodeConditions &conditions)
{
    PickedImageReader reader(path);
    if (!reader.isReadable())
        return std::nullopt;
    const QSize size = reader.size();
    const int side = sideFor(size);
    // Scale so that the shorter side becomes `side`, then cut the square.
    const double factor = double(side) / std::min(size.width(), size.height());
    // A 4000 x 3000 photo gives 341 x 256. The clamp keeps rounding from going below the square's
    // side or above the photo's size, which read() refuses.
    const QSize decodeSize(std::clamp(int(std::lround(size.width() * factor)), side, size.width()),
                           std::clamp(int(std::lround(size.height() * factor)), side, size.height()));
    const std::optional<QImage> decoded = reader.read(decodeSize, conditions);
    if (!decoded)
        return std::nullopt;
    return decoded->copy(centredSquare(decoded->size(), side));
}
