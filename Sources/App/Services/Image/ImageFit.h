#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <optional>

// How a picture goes into the upload box (maxWidth × maxHeight). A picture that
// fits is used as it is; a larger one is scaled by r = min(maxWidth / w,
// maxHeight / h), keeping its aspect ratio. Nothing is ever enlarged. A box with
// a side of zero or less (no configuration yet) has room for nothing.
namespace ImageFit {

// The exact size, not rounded; nothing for an empty picture or a box without room.
[[nodiscard]] std::optional<QSizeF> fittedSize(const QSizeF &size, double maxWidth, double maxHeight);

// The same in whole pixels: rounded to the nearest pixel, at least one pixel a
// side and never past the box.
[[nodiscard]] std::optional<QSize> fittedPixelSize(const QSize &size, double maxWidth, double maxHeight);

} // namespace ImageFit

// The image itself when it fits the box (no copy), else a smooth downscaled copy
// of fittedPixelSize; nothing when the box has no room or the image is null.
// Pass an image nobody else holds (std::move) to let the downscale reuse its buffer.
[[nodiscard]] std::optional<QImage> resizedToFit(QImage image, double maxWidth, double maxHeight);
