#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

// Pictures and picture files made by the tests themselves, and ways to look
// inside the JPEGs the app produces.
namespace ImageFixtures {

// Four quadrants: top-left, top-right, bottom-left, bottom-right.
[[nodiscard]] QImage quadrants(const QSize &size, const QList<QColor> &colors);
// `inside` within the centred square of the picture, `outside` around it.
[[nodiscard]] QImage centredSquare(const QSize &size, const QColor &inside, const QColor &outside);
// Gradients with a fine pattern on top: detail that shows any misplaced pixel.
[[nodiscard]] QImage patterned(const QSize &size, QImage::Format format);

// The picture in a file format Qt writes (quality -1: the writer's default).
[[nodiscard]] QByteArray encoded(const QImage &image, const char *format, int quality = -1);
// A progressive JPEG of the picture.
[[nodiscard]] QByteArray progressiveJpeg(const QImage &image);
// A whole, valid progressive JPEG of a plain grey picture of any size (up to
// 65535 a side), written scan by scan without an encoder: a DC scan of all
// components, then one AC scan per component made of end-of-band runs. A
// 16384 x 16384 one takes 1.5 MB and no memory to make, though a decoder
// holds 128 bytes for each of its blocks. `subsampled`: 4:2:0 chroma, else none.
[[nodiscard]] QByteArray greyProgressiveJpeg(const QSize &size, bool subsampled);
// A GIF of a picture with at most four colours (Qt reads GIF but does not write it).
[[nodiscard]] QByteArray gif(const QImage &image);

// A JPEG with a marker segment (0xE1 for APP1, …) inserted after SOI and, when
// there is one, the JFIF APP0 segment: ahead of any added before.
[[nodiscard]] QByteArray withSegment(const QByteArray &jpeg, int marker, const QByteArray &payload);
// A JPEG with an APP1 Exif segment added: the orientation (1-8), a camera make
// and a GPS latitude reference.
[[nodiscard]] QByteArray withExif(const QByteArray &jpeg, int orientation);
// A JPEG with an APP1 Exif segment as a camera writes it, little-endian: the
// orientation in the first directory, `thumbnail` (a small JPEG) in the second.
[[nodiscard]] QByteArray withExifThumbnail(const QByteArray &jpeg, int orientation, const QByteArray &thumbnail);
// A JPEG with a comment (COM) segment added.
[[nodiscard]] QByteArray withComment(const QByteArray &jpeg, const QByteArray &comment);
// A JPEG whose frame header claims another size; its scan data are the small ones.
[[nodiscard]] QByteArray withFrameSize(const QByteArray &jpeg, int width, int height);
// A black-and-white PNG of width × height whose first `rows` rows of zeros are
// there (fewer than the height: a header with a little pixel data).
[[nodiscard]] QByteArray pngOfZeros(int width, int height, int rows);
// A whole black 8-bit grey PNG of width × height stored interlaced (Adam7).
[[nodiscard]] QByteArray interlacedPng(int width, int height);

struct Segment
{
    int marker = 0; // 0xE1 for APP1, 0xFE for COM, ...
    QByteArray payload;
};
// The marker segments of a JPEG before its first scan.
[[nodiscard]] QList<Segment> segments(const QByteArray &jpeg);

// The JPEG inside a "data:image/jpeg;base64," URL with CR LF line breaks.
[[nodiscard]] std::optional<QByteArray> jpegOfDataUrl(const QString &link);

// Opaque and each channel within `tolerance` of the colour; for a fully
// transparent colour, fully transparent.
[[nodiscard]] bool near(QRgb pixel, const QColor &color, int tolerance);

} // namespace ImageFixtures
