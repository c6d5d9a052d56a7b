#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>
#include <memory>

class QImage;

// Encodes the pixels of an image as baseline JPEG, and nothing else: no EXIF,
// no comments (Qt writes an image's text keys as COM markers), no colour
// profile. Transparent parts come out black, as alpha has no place in JPEG.
namespace JpegEncoder {

// The density every file states: 96 dpi, whatever the source or the screen.
inline constexpr int DotsPerMeter = 3780;
// `quality` is Qt's scale, 0 to 100. Empty when the encoder fails. 32-bit
// pixels (what photos decode to) go to libjpeg directly; other formats through
// Qt's JPEG writer. Either way the bytes are those Qt's writer makes.
[[nodiscard]] QByteArray encode(const QImage &image, int quality);
// Always through Qt's writer: the reference the direct path is held to.
[[nodiscard]] QByteArray encodeWithQtWriter(const QImage &image, int quality);

// The direct path a row at a time, for rows that come in as they are made:
// `size` rows of 32-bit pixels (QImage::Format_RGB32's bytes), top row first.
// The bytes are those encode() gives for the same pixels.
class RowWriter
{
public:
    RowWriter(const QSize &size, int quality);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // False once anything failed, and for a row past the last.
    bool write(const uchar *row);
    // The file, once every row is written; empty when anything failed. Once.
    [[nodiscard]] QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace JpegEncoder
