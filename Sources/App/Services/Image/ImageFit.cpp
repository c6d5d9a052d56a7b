/*
 * Shrinks a picture to a box in three steps: fittedSize() finds the exact size, fittedPixelSize()
 * makes whole pixels of it, and resizedToFit() has the downscaler produce them, each passing on
 * the nullopt of the step before.
 */
#include "Services/Image/ImageFit.h"

#include "Services/Image/ImageDownscaler.h"

#include <algorithm>
#include <cmath>

namespace {
bool hasRoom(double maxWidth, double maxHeight)
{
    // Written so that NaN has no room either.
    return maxWidth > 0 && maxHeight > 0;
}

// Rounded, but at least one pixel, and never past the box.
int wholePixels(double exact, double limit)
{
    // A 5000 x 1 picture in a 1000 x 1000 box comes out 0.2 high, raised here to 1. With a limit
    // of 100.5, an exact 100.5 rounds to 101 and the limit's floor brings it back to 100.
    double pixels = std::max(1.0, std::round(exact));
    if (std::isfinite(limit))
        pixels = std::min(pixels, std::max(1.0, std::floor(limit)));
    return int(pixels);
}
} // namespace

std::optional<QSizeF> ImageFit::fittedSize(const QSizeF &size, double maxWidth, double maxHeight)
{
    if (size.isEmpty() || !hasRoom(maxWidth, maxHeight))
        return std::nullopt;
    const double w = size.width();
    const double h = size.height();
    if (w <= maxWidth && h <= maxHeight)
        return size;
    // The smaller ratio lets both sides fit: 4000 x 3000 in 1024 x 1024 takes 0.256, giving 1024 x
    // 768.
    const double r = std::min(maxWidth / w, maxHeight / h);
    return QSizeF(w * r, h * r);
}

std::optional<QSize> ImageFit::fittedPixelSize(const QSize &size, double maxWidth, double maxHeight)
{
    const std::optional<QSizeF> exact = fittedSize(QSizeF(size), maxWidth, maxHeight);
    if (!exact)
        return std::nullopt;
    if (*exact == QSizeF(size))
        return size;
    return QSize(wholePixels(exact->width(), maxWidth), wholePixels(exact->height(), maxHeight));
}

std::optional<QImage> resizedToFit(QImage image, double maxWidth, double maxHeight)
{
    if (image.isNull())
        return std::nullopt;
    const std::optional<QSize> target = ImageFit::fittedPixelSize(image.size(), maxWidth, maxHeight);
    if (!target)
        return std::nullopt;
    if (*target == image.size())
        return image;
    // Read before the call below, which moves the image away.
    const QRect whole = image.rect();
    QImage scaled = ImageDownscaler::downscaled(std::move(image), whole, *target);
    if (scaled.isNull())
        return std::nullopt;
    return scaled;
}
