#include "Services/Image/ExifOrientation.h"

#include <QtEndian>

namespace {

// Reads fixed-size numbers in the block's byte order; any read past its end
// fails the reader for good.
class TiffReader
{
public:
    TiffReader(QByteArrayView data, bool littleEndian)
        : m_data(data)
        , m_little(littleEndian)
    {
    }

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] qsizetype size() const { return m_data.size(); }
    void seek(qsizetype at)
    {
        if (at < 0 || at > m_data.size())
            m_ok = false;
        else
            m_at = at;
    }
    quint16 u16() { return quint16(read(2)); }
    quint32 u32() { return quint32(read(4)); }

private:
    quint64 read(int bytes)
    {
        if (!m_ok || m_data.size() - m_at < bytes) {
            m_ok = false;
            return 0;
        }
        const auto *p = reinterpret_cast<const uchar *>(m_data.data() + m_at);
        m_at += bytes;
        if (bytes == 2)
            return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    QByteArrayView m_data;
    qsizetype m_at = 0;
    bool m_little = false;
    bool m_ok = true;
};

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
    if (!in.ok() || offset < 8 || offset > quint32(in.size()))
        return 0;
    in.seek(qsizetype(offset));
    for (int directory = 0; directory < MaxDirectories; ++directory) {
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
