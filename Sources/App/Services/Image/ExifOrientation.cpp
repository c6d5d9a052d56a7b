/*
 * Finds the orientation tag by walking a TIFF block's chain of directories from the offset in its
 * header. The byte order mark decides how every number after it is read. The first orientation
 * entry settles the answer, and a malformed one gives 0 without looking further.
 */
#include "Services/Image/ExifOrientation.h"

#include "Services/Image/TiffReader.h"

namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 ShortType = 3;
constexpr int MaxDirectories = 10; // EXIF has at most 5; room for extensions, not for loops

} // namespace

int ExifOrientation::fromTiff(QByteArrayView tiff)
{
    bool little = false;
    if (tiff.startsWith(QByteArrayView("II\x2a\x00", 4)))
        little = true;
    else if (!tiff.startsWith(QByteArrayView("MM\x00\x2a", 4)))
        return 0;
    TiffReader in(tiff, little);
    in.seek(4);
    quint32 offset = in.u32();
    // Offsets below 8 would point into the 8-byte header itself.
    if (!in.ok() || offset < 8 || offset > quint32(in.size()))
        return 0;
    in.seek(qsizetype(offset));
    // The cap also ends a chain whose offsets lead back to an earlier directory.
    for (int directory = 0; directory < MaxDirectories; ++directory) {
        // Each pass must read a whole 12-byte entry (2 + 2 + 4 + 4), or the next one starts at the
        // wrong place.
        for (quint16 entries = in.u16(); entries > 0 && in.ok(); --entries) {
            const quint16 tag = in.u16();
            const quint16 type = in.u16();
            const quint32 count = in.u32();
            const quint16 value = in.u16(); // a lone SHORT sits first in the 4-byte value field
            in.u16();
            if (!in.ok())
                return 0;
            if (tag == OrientationTag) {
                if (type != ShortType || count != 1 || value < 1 || value > 8)
                    return 0;
                return value;
            }
        }
        offset = in.u32();
        if (!in.ok() || offset == 0)
            return 0;
        if (offset < 8 || offset > quint32(in.size()))
            return 0;
        in.seek(qsizetype(offset));
    }
    return 0;
}
