/*
 * Locates the JPEG embedded in a TIFF block and returns it as a view, copying nothing. It steps
 * over the first directory, collects an offset and a length from the second, and checks both
 * against the block before slicing. The caller's bytes must stay alive as long as the view is
 * used.
 */
#include "Services/Image/ExifThumbnail.h"

#include "Services/Image/TiffReader.h"

namespace {
constexpr quint16 JpegOffsetTag = 0x0201; // JPEGInterchangeFormat
constexpr quint16 JpegLengthTag = 0x0202; // JPEGInterchangeFormatLength
constexpr quint16 ShortType = 3;
constexpr quint16 LongType = 4;
} // namespace

QByteArrayView ExifThumbnail::fromTiff(QByteArrayView tiff)
{
    bool little = false;
    if (tiff.startsWith(QByteArrayView("II\x2a\x00", 4)))
        little = true;
    else if (!tiff.startsWith(QByteArrayView("MM\x00\x2a", 4)))
        return {};
    TiffReader in(tiff, little);
    in.seek(4);
    const quint32 first = in.u32();
    if (!in.ok() || first < 8 || first >= quint32(in.size()))
        return {};
    // Past the first directory (the photo's) to the second (its thumbnail's).
    in.seek(qsizetype(first));
    const quint16 entries = in.u16();
    // A directory is a 2-byte count, 12 bytes per entry, then the next directory's offset. One at
    // 8 with 3 entries has that offset at 8 + 2 + 36 = 46.
    in.seek(qsizetype(first) + 2 + qsizetype(entries) * 12);
    const quint32 second = in.u32();
    // A zero offset, meaning no second directory, is caught by the lower limit.
    if (!in.ok() || second < 8 || second >= quint32(in.size()) || second == first)
        return {};
    in.seek(qsizetype(second));
    quint32 offset = 0;
    quint32 length = 0;
    for (quint16 count = in.u16(); count > 0 && in.ok(); --count) {
        const quint16 tag = in.u16();
        const quint16 type = in.u16();
        in.u32(); // the value count: one for both
        // Read big-endian, a SHORT 0x1234 arrives as 0x12340000, hence the shift; read
        // little-endian it is already in the low half.
        const quint32 raw = in.u32();
        // A SHORT sits first in the 4-byte value field.
        const quint32 value = type == ShortType ? (little ? raw & 0xffff : raw >> 16) : raw;
        if (type != ShortType && type != LongType)
            continue;
        if (tag == JpegOffsetTag)
            offset = value;
        else if (tag == JpegLengthTag)
            length = value;
    }
    // A tag that was not found leaves 0 and fails here. The length is compared with what remains
    // because offset + length could wrap around in 32 bits.
    if (!in.ok() || offset < 8 || length < 4 || offset > quint32(tiff.size()) || length > quint32(tiff.size()) - offset)
        return {};
    const QByteArrayView jpeg = tiff.sliced(qsizetype(offset), qsizetype(length));
    return jpeg.startsWith(QByteArrayView("\xff\xd8", 2)) ? jpeg : QByteArrayView();
}
