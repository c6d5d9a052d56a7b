#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// Smooth (area-averaging) downscaling that works inside the image's own buffer.
//
// A decoded photo is the largest allocation of the whole preparation; a second
// buffer for the scaled copy would add its size to the peak and fresh pages to
// the run time. Scaling down only ever reads pixels at or after the one it writes
// (row by row, through a one-row accumulator), so the result can overwrite its
// source in place. The returned image shares the source's buffer and keeps it
// alive; copy() it when a compact image is wanted for long-term keeping.
namespace ImageDownscaler {

// Scales the `source` part of `image` down to `target` (each side at most the
// source's). The image is detached first if someone else shares it, so pass it
// with std::move to scale in place. A null image comes back for an empty or
// out-of-range request.
[[nodiscard]] QImage downscaled(QImage image, const QRect &source, const QSize &target);

} // namespace ImageDownscaler
