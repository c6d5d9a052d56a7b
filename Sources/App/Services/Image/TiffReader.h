/*
 * Moves a cursor over a view of the caller's bytes, which must outlive the reader. Since a failure
 * sticks, a caller can seek and read several numbers and check ok() once.
 */
#pragma once

#include <QByteArrayView>
#include <QtEndian>

// Reads fixed-size numbers from a TIFF block (EXIF) in its byte order; any
// read past its end fails the reader for good.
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
        // The size itself is a valid position; only a read from there fails.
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
        // With 10 bytes and m_at at 8, u16() fits, but u32() returns 0 and leaves m_at at 8.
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
