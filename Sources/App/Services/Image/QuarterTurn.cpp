/*
 * Turns an image clockwise into a new buffer, taken from PopulatedImage or, when that gives none,
 * from QImage itself. Pixels of 32 bits and Grayscale8 go through the tiled copy; other formats
 * are left to QImage's transform.
 */
#include "Services/Image/QuarterTurn.h"

#include "Services/Image/PopulatedImage.h"

#include <QColorSpace>
#include <QTransform>
#include <algorithm>

namespace {

// Source pixel (x, y) goes to (height - 1 - y, x). Square tiles keep both
// the rows read and the rows written in cache.
template <typename Pixel> void turnClockwise(const QImage &source, QImage &target)
{
    constexpr int tile = 64;
    const int width = source.width();
    const int height = source.height();
    const uchar *in = source.constBits();
    uchar *out = target.bits();
    const qsizetype inStride = source.bytesPerLine();
    const qsizetype outStride = target.bytesPerLine();
    for (int y0 = 0; y0 < height; y0 += tile) {
        for (int x0 = 0; x0 < width; x0 += tile) {
            // The bounds trim the last tiles, so sides need not be multiples of 64.
            for (int y = y0; y < std::min(y0 + tile, height); ++y) {
                const auto *row = reinterpret_cast<const Pixel *>(in + y * inStride);
                // In a 4 x 3 picture, pixel (0, 0) goes to (2, 0) and (3, 2) to (0, 3).
                for (int x = x0; x < std::min(x0 + tile, width); ++x)
                    reinterpret_cast<Pixel *>(out + x * outStride)[height - 1 - y] = row[x];
            }
        }
    }
}

} // namespace

QImage QuarterTurn::clockwise(const QImage &image)
{
    const int depth = image.depth();
    if (depth != 32 && image.format() != QImage::Format_Grayscale8)
        return image.transformed(QTransform().rotate(90));
    const QSize size = image.size().transposed();
    QImage turned = PopulatedImage::allocate(size, image.format());
    if (turned.isNull())
        turned = QImage(size, image.format());
    if (turned.isNull())
        return QImage();
    // Pixels move as whole units, so the channel order within 32 bits does not matter.
    if (depth == 32)
        turnClockwise<quint32>(image, turned);
    else
        turnClockwise<uchar>(image, turned);
    turned.setColorSpace(image.colorSpace());
    // The axes have changed places, so the two resolutions do too.
    turned.setDotsPerMeterX(image.dotsPerMeterY());
    turned.setDotsPerMeterY(image.dotsPerMeterX());
    return turned;
}
