#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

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

// The same scaling a target row at a time, for a caller whose source rows come
// in as it goes (a decoder on another thread). Target row y may be made once
// the image's rows before sourceRowsFor(y) are final; it is written over image
// row y, which no later target row reads. Rows are made in order, each once.
// The bytes are those downscaled() gives.
class RowScaler
{
public:
    // Whether the image's format is one the scaler works on directly and the
    // request is one downscaled() would take.
    [[nodiscard]] static bool takes(const QImage &image, const QRect &source, const QSize &target);
    // `image` must pass takes() and keep its buffer (not be detached or freed)
    // while rows are made.
    RowScaler(QImage &image, const QRect &source, const QSize &target);
    ~RowScaler();
    RowScaler(const RowScaler &) = delete;
    RowScaler &operator=(const RowScaler &) = delete;

    [[nodiscard]] int sourceRowsFor(int y) const;
    void scaleRow(int y);
    [[nodiscard]] const uchar *row(int y) const;
    // The image once every row is made: `target` over its top-left.
    [[nodiscard]] static QImage finished(QImage &&image, const QSize &target);

private:
    struct Plan;
    std::unique_ptr<Plan> d;
};

} // namespace ImageDownscaler
