/*
 * Draws test pictures and builds JPEG, GIF and PNG files byte by byte where Qt's writers cannot
 * give the wanted structure, then offers small readers for checking results. The append helpers
 * write to the end of a byte array owned by the caller, so fields must be appended in file order
 * and offsets worked out beforehand. Functions that add to a JPEG build a payload and hand it to
 * withSegment, which returns a changed copy. No state is kept between calls. Where a picture or
 * input cannot be handled, several functions return an empty array, which callers can test for.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <cmath>

namespace {

// The char casts keep the raw bytes: 0x1234 is appended as 12 34 whatever the host's byte order.
void appendBig16(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xff));
}

void appendBig32(QByteArray &out, quint32 value)
{
    appendBig16(out, quint16(value >> 16));
    appendBig16(out, quint16(value & 0xffff));
}

void appendLittle16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xff)).append(char(value >> 8));
}

// The CRC-32 that PNG asks for, worked bit by bit with the reflected polynomial, so no table is
// needed. The register starts as all ones and is inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in just when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// `type` must be a zero-terminated name of four letters, as QByteArray takes its length from the
// terminator.
void appendPngChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBig32(out, quint32(data.size()));
    // The checksum covers the type and the data but not the length, hence the joined copy; the
    // length written before it counts the data alone.
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    appendBig32(out, crc32(typed));
}

void appendLittle32(QByteArray &out, quint32 value)
{
    appendLittle16(out, quint16(value & 0xffff));
    appendLittle16(out, quint16(value >> 16));
}

// An IFD entry whose value fits in four bytes or is an offset.
void appendIfdEntry(QByteArray &out, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    appendBig16(out, tag);
    appendBig16(out, type);
    appendBig32(out, count);
    appendBig32(out, value);
}

// Entropy-coded bits, most significant first, with a zero byte stuffed after
// every 0xFF as the format asks.
class BitWriter
{
public:
    explicit BitWriter(QByteArray &out)
        : m_out(out)
    {
    }
    // Writes the low `count` bits of `bits`; a count of 0 writes nothing, which the shortest
    // end-of-band run relies on.
    void put(quint32 bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((bits >> i) & 1);
            if (++m_filled == 8)
                flushByte();
        }
    }
    // Pads the last byte with ones.
    void finish()
    {
        while (m_filled != 0)
            put(1, 1);
    }

private:
    void flushByte()
    {
        m_out.append(char(m_byte));
        if (m_byte == 0xff)
            m_out.append('\0');
        m_byte = 0;
        m_filled = 0;
    }
    // A reference to the caller's array, which must outlive the writer; other bytes may be
    // appended to it only while no partial byte is pending.
    QByteArray &m_out;
    quint32 m_byte = 0;
    int m_filled = 0;
};

void appendSegment(QByteArray &out, uchar marker, const QByteArray &payload)
{
    out.append(char(0xff)).append(char(marker));
    // The length field counts its own two bytes but not the marker, so a payload can hold at most
    // 65533 bytes.
    appendBig16(out, quint16(payload.size() + 2));
    out.append(payload);
}

} // namespace

// `colors` needs at least four entries. With an odd side the right and bottom quadrants take the
// extra pixel: a width of 5 splits into 2 and 3.
QImage ImageFixtures::quadrants(const QSize &size, const QList<QColor> &colors)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, colors.at(0));
    painter.fillRect(w, 0, size.width() - w, h, colors.at(1));
    painter.fillRect(0, h, w, size.height() - h, colors.at(2));
    painter.fillRect(w, h, size.width() - w, size.height() - h, colors.at(3));
    return image;
}

QImage ImageFixtures::centredSquare(const QSize &size, const QColor &inside, const QColor &outside)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(outside);
    // The square spans the shorter side: in 10 x 6 it is 6 x 6 at (2, 0). An odd margin leaves the
    // extra pixel on the right or at the bottom.
    const int side = std::min(size.width(), size.height());
    QPainter painter(&image);
    painter.fillRect((size.width() - side) / 2, (size.height() - side) / 2, side, side, inside);
    return image;
}

QImage ImageFixtures::patterned(const QSize &size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Tiles 3 pixels wide and 5 high, alternating between 0 and 60; the unequal sides make
            // a swap of the axes show up.
            const int fine = ((x / 3 + y / 5) % 2) * 60;
            // Runs from 0 in the first column to 255 in the last; the lower bound of 1 avoids
            // dividing by zero when the picture is one pixel wide.
            const int red = 255 * x / std::max(1, size.width() - 1);
            const int green = 255 * y / std::max(1, size.height() - 1);
            const int blue = std::clamp(80 + fine + int(40 * std::sin(x * 0.4)), 0, 255);
            // Diagonal bands of 17 steps, from 255 down to 55, so no pixel is fully transparent
            // and its colour still counts.
            const int alpha = 255 - 200 * ((x + y) % 17) / 16;
            image.setPixel(x, y, qRgba(red, green, blue, alpha));
        }
    }
    return image.convertToFormat(format);
}

QByteArray ImageFixtures::encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // A failed write, such as for a format without a writer plugin, gives an empty array rather
    // than a partial file.
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

QByteArray ImageFixtures::progressiveJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(true);
    return writer.write(image) ? bytes : QByteArray();
}

QByteArray ImageFixtures::greyProgressiveJpeg(const QSize &size, bool subsampled)
{
    const int width = size.width();
    const int height = size.height();
    const int components = 3;
    const int lumaFactor = subsampled ? 2 : 1;
    QByteArray out("\xff\xd8", 2);
    // One quantisation table of ones.
    appendSegment(out, 0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame;
    frame.append(char(8));
    appendBig16(frame, quint16(height));
    appendBig16(frame, quint16(width));
    frame.append(char(components));
    for (int c = 0; c < components; ++c) {
        const int factor = c == 0 ? lumaFactor : 1;
        // Component number, then the horizontal and vertical sampling factors in one byte, then
        // the quantisation table: subsampled luma gets 0x22, chroma 0x11.
        frame.append(char(c + 1)).append(char((factor << 4) | factor)).append(char(0));
    }
    appendSegment(out, 0xc2, frame);
    // DC: one code, "0", for a difference of 0: every block keeps the first's
    // level, 0, which is mid-grey.
    QByteArray dcTable(1, char(0x00));
    // Sixteen counts, one per code length from 1 to 16, then the symbols: one code of length 1,
    // standing for symbol 0.
    dcTable.append(char(1)).append(QByteArray(15, '\0')).append(char(0));
    appendSegment(out, 0xc4, dcTable);
    // AC: the fifteen end-of-band runs EOB0…EOB14 (symbols 0x00…0xE0), four bits each.
    QByteArray acTable(1, char(0x10));
    // Fifteen codes of length 4 run from 0000 to 1110, leaving 1111 free, since JPEG reserves the
    // code made of ones alone.
    acTable.append(QByteArray(3, '\0')).append(char(15)).append(QByteArray(12, '\0'));
    for (int n = 0; n < 15; ++n)
        acTable.append(char(n << 4));
    appendSegment(out, 0xc4, acTable);

    // The DC scan, interleaved: one bit per block of every MCU.
    const int mcuSide = 8 * lumaFactor;
    // Partial MCUs at the right and bottom count as whole ones: 1001 x 777 with 16-pixel MCUs
    // gives 63 x 49. The 64-bit product keeps large sizes from overflowing.
    const qint64 mcus = qint64((width + mcuSide - 1) / mcuSide) * ((height + mcuSide - 1) / mcuSide);
    const qint64 blocksPerMcu = qint64(lumaFactor) * lumaFactor + components - 1;
    QByteArray dcScan(1, char(components));
    for (int c = 0; c < components; ++c)
        dcScan.append(char(c + 1)).append(char(0x00));
    dcScan.append(char(0)).append(char(0)).append(char(0));
    appendSegment(out, 0xda, dcScan);
    {
        // The whole bytes are appended in one go, and zero bytes need no stuffing; the writer
        // handles just the remainder. For 63 x 49 MCUs of 6 blocks, 18522 bits make 2315 zero
        // bytes and 2 bits, padded to 0x3F.
        const qint64 bits = mcus * blocksPerMcu;
        out.append(QByteArray(qsizetype(bits / 8), '\0'));
        BitWriter tail(out);
        tail.put(0, int(bits % 8));
        tail.finish();
    }
    // One AC scan per component: its blocks, unpadded, in end-of-band runs of
    // at most 32767.
    for (int c = 0; c < components; ++c) {
        const int factor = c == 0 ? lumaFactor : 1;
        // The component's own size in pixels, rounded up: chroma of a 1001-pixel subsampled
        // picture is 501 wide. A scan of a single component leaves out the blocks that merely fill
        // up an MCU, so a 17-pixel width has 3 luma blocks across here but 4 in the DC scan.
        const int componentWidth = (width * factor + lumaFactor - 1) / lumaFactor;
        const int componentHeight = (height * factor + lumaFactor - 1) / lumaFactor;
        qint64 remaining = qint64((componentWidth + 7) / 8) * ((componentHeight + 7) / 8);
        QByteArray acScan(1, char(1));
        acScan.append(char(c + 1)).append(char(0x00));
        // Coefficients 1 to 63 in one band, at full precision, so no refinement scans have to
        // follow.
        acScan.append(char(1)).append(char(63)).append(char(0));
        appendSegment(out, 0xda, acScan);
        BitWriter bits(out);
        while (remaining > 0) {
            // EOB14 carries 14 extra bits, so the longest run it can state is 16384 + 16383 =
            // 32767 blocks.
            const qint64 run = std::min<qint64>(remaining, 32767);
            const int n = int(std::floor(std::log2(double(run))));
            bits.put(quint32(n), 4); // the n-th four-bit code is EOBn
            // EOBn stands for 2^n blocks plus the number in the n bits after it. A run of 100
            // gives n = 6 and then 36 in six bits; a run of 1 gives n = 0 and no extra bits.
            bits.put(quint32(run - (qint64(1) << n)), n);
            remaining -= run;
        }
        bits.finish();
    }
    out.append("\xff\xd9", 2);
    return out;
}

// Uncompressed LZW: a clear code after every two pixels keeps the code width at
// three bits, which any GIF decoder reads.
QByteArray ImageFixtures::gif(const QImage &image)
{
    QList<QRgb> palette;
    QList<int> indices;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to opaque so that pixels differing in transparency alone share a
            // palette entry.
            const QRgb rgb = image.pixel(x, y) | 0xff000000u;
            qsizetype index = palette.indexOf(rgb);
            if (index < 0) {
                // A fifth colour does not fit the two-bit indices, so the picture is refused with
                // an empty array.
                if (palette.size() == 4)
                    return QByteArray();
                palette.append(rgb);
                index = palette.size() - 1;
            }
            indices.append(int(index));
        }
    }
    // The header announces four colours, so the table must hold four even if the picture uses
    // fewer.
    while (palette.size() < 4)
        palette.append(qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    appendLittle16(out, quint16(image.width()));
    appendLittle16(out, quint16(image.height()));
    out.append(char(0x91)).append(char(0)).append(char(0)); // 4-colour global table
    for (const QRgb rgb : palette)
        out.append(char(qRed(rgb))).append(char(qGreen(rgb))).append(char(qBlue(rgb)));
    // Image descriptor: at the origin, the size of the whole screen, with no local colour table
    // and no interlacing.
    out.append(char(0x2c));
    appendLittle16(out, 0);
    appendLittle16(out, 0);
    appendLittle16(out, quint16(image.width()));
    appendLittle16(out, quint16(image.height()));
    out.append(char(0));
    out.append(char(2)); // LZW minimum code size

    QList<int> codes;
    for (qsizetype i = 0; i < indices.size(); ++i) {
        // Codes 0 to 3 are colours, 4 clears and 5 ends. A decoder adds a table entry for each
        // pixel after the first since a clear, so clearing this often stops the table before it
        // calls for four-bit codes.
        if (i % 2 == 0)
            codes.append(4); // clear
        codes.append(indices[i]);
    }
    codes.append(5); // end of information
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    for (const int code : codes) {
        // GIF packs codes from the low bit up. Indices 0 and 1 give the codes 4, 0, 1, 5, which
        // become the bytes 44 0A.
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    }
    if (bitCount > 0)
        data.append(char(bits & 0xff));
    // Image data travel in blocks of at most 255 bytes, each led by its size; the zero size
    // written after the loop ends them, and 0x3B ends the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(char(0x3b));
    return out;
}

QByteArray ImageFixtures::withSegment(const QByteArray &jpeg, int marker, const QByteArray &payload)
{
    qsizetype at = 2;
    // The APP0 length counts from offset 4, its own two bytes included, so a length of 16 puts the
    // new segment at 20. JFIF wants APP0 right after SOI, so it stays in front.
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xff && uchar(jpeg[3]) == 0xe0)
        at = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    QByteArray segment;
    segment.append(char(0xff)).append(char(marker));
    appendBig16(segment, quint16(payload.size() + 2));
    segment.append(payload);
    QByteArray out = jpeg;
    out.insert(at, segment);
    return out;
}

QByteArray ImageFixtures::withExif(const QByteArray &jpeg, int orientation)
{
    // Big-endian TIFF; offsets count from the "MM" header.
    const QByteArray make("SecretCam", 10); // with its terminating zero
    const quint32 ifd0 = 8;
    // A directory takes 2 bytes for its count, 12 per entry and 4 for the link to the next: 8 + 2
    // + 36 + 4 = 50, and the GPS directory follows the ten bytes of text at 60. Changing the
    // number of entries or the order of the appends means changing these sums.
    const quint32 makeAt = ifd0 + 2 + 3 * 12 + 4;
    const quint32 gpsAt = makeAt + quint32(make.size());
    QByteArray tiff("MM");
    appendBig16(tiff, 42);
    appendBig32(tiff, ifd0);
    appendBig16(tiff, 3);
    appendIfdEntry(tiff, 0x010f, 2, quint32(make.size()), makeAt);  // Make
    // A SHORT sits in the first two bytes of the value field, the upper half in big-endian order:
    // 6 is written as 00 06 00 00.
    appendIfdEntry(tiff, 0x0112, 3, 1, quint32(orientation) << 16); // Orientation
    appendIfdEntry(tiff, 0x8825, 4, 1, gpsAt);                      // GPS IFD
    appendBig32(tiff, 0);
    tiff.append(make);
    appendBig16(tiff, 1);
    // Two characters, the letter and its terminating zero, fit in the field itself, so no offset
    // is needed.
    appendIfdEntry(tiff, 0x0001, 2, 2, quint32('N') << 24); // GPSLatitudeRef
    appendBig32(tiff, 0);
    // The explicit length keeps the two zero bytes that belong to the Exif identifier.
    return withSegment(jpeg, 0xe1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray ImageFixtures::withExifThumbnail(const QByteArray &jpeg, int orientation, const QByteArray &thumbnail)
{
    // Little-endian TIFF; offsets count from the "II" header.
    const quint32 ifd0 = 8;
    const quint32 ifd1 = ifd0 + 2 + 12 + 4;
    // The second directory starts at 8 + 2 + 12 + 4 = 26 and the thumbnail at 26 + 2 + 36 + 4 =
    // 68. With the six-byte identifier, a thumbnail of up to 65459 bytes fits in the segment.
    const quint32 thumbnailAt = ifd1 + 2 + 3 * 12 + 4;
    QByteArray tiff("II");
    appendLittle16(tiff, 42);
    appendLittle32(tiff, ifd0);
    const auto entry = [&tiff](quint16 tag, quint16 type, quint32 value) {
        appendLittle16(tiff, tag);
        appendLittle16(tiff, type);
        appendLittle32(tiff, 1);
        appendLittle32(tiff, value); // a SHORT in the low half: first in little-endian order
    };
    appendLittle16(tiff, 1);
    entry(0x0112, 3, quint32(orientation)); // Orientation
    // The link after the first directory's entries leads to the second one; a zero here would end
    // the chain and hide the thumbnail.
    appendLittle32(tiff, ifd1);
    appendLittle16(tiff, 3);
    entry(0x0103, 3, 6);                              // Compression: JPEG
    entry(0x0201, 4, thumbnailAt);                    // JPEGInterchangeFormat
    entry(0x0202, 4, quint32(thumbnail.size()));      // JPEGInterchangeFormatLength
    appendLittle32(tiff, 0);
    tiff.append(thumbnail);
    return withSegment(jpeg, 0xe1, QByteArray("Exif\0\0", 6) + tiff);
}

QByteArray ImageFixtures::withComment(const QByteArray &jpeg, const QByteArray &comment)
{
    return withSegment(jpeg, 0xfe, comment);
}

QByteArray ImageFixtures::withFrameSize(const QByteArray &jpeg, int width, int height)
{
    QByteArray out = jpeg;
    // FF C0 marks a baseline frame; a file without that pair, such as a plain progressive one with
    // FF C2, gives an empty array.
    const qsizetype sof = out.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0)
        return QByteArray();
    // FF C0, length (2), precision (1), height (2), width (2)
    qToBigEndian(quint16(height), out.data() + sof + 5);
    // data() detaches the copy before it is written to, so the caller's JPEG keeps its size.
    qToBigEndian(quint16(width), out.data() + sof + 7);
    return out;
}

QByteArray ImageFixtures::pngOfZeros(int width, int height, int rows)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBig32(header, quint32(width));
    appendBig32(header, quint32(height));
    header.append(char(1)).append(char(0)).append(char(0)).append(char(0)).append(char(0)); // 1-bit grey
    appendPngChunk(out, "IHDR", header);
    // Each row: a filter byte and a bit a pixel. qCompress puts the uncompressed
    // length in front of the zlib stream.
    const qsizetype rowBytes = 1 + (qsizetype(width) + 7) / 8;
    appendPngChunk(out, "IDAT", qCompress(QByteArray(rowBytes * rows, '\0')).mid(4));
    appendPngChunk(out, "IEND", QByteArray());
    return out;
}

QByteArray ImageFixtures::interlacedPng(int width, int height)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBig32(header, quint32(width));
    appendBig32(header, quint32(height));
    header.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(1)); // 8-bit grey, Adam7
    appendPngChunk(out, "IHDR", header);
    // The seven passes, each a smaller picture of its own: a filter byte and
    // a byte a pixel for each of its rows.
    struct Pass { int x, y, dx, dy; };
    // Start column, start row, column step and row step of each pass, in the order Adam7 stores
    // them.
    const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qsizetype bytes = 0;
    for (const Pass &pass : passes) {
        // Pixels of the pass in one row, rounded up, or none when the picture ends before its
        // first column. A 5 x 5 picture comes to 25 pixel bytes and 11 filter bytes, 36 in total.
        const qsizetype columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
        const qsizetype rows = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
        // A pass without columns has no rows in the stream either, so its filter bytes must not be
        // counted.
        if (columns > 0)
            bytes += rows * (1 + columns);
    }
    appendPngChunk(out, "IDAT", qCompress(QByteArray(bytes, '\0')).mid(4));
    appendPngChunk(out, "IEND", QByteArray());
    return out;
}

QList<ImageFixtures::Segment> ImageFixtures::segments(const QByteArray &jpeg)
{
    QList<Segment> found;
    qsizetype at = 2; // after SOI
    // Stops at the end of the data or where a marker should be but is not, and returns what was
    // found up to there.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xff) {
        const int marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        // The stored length includes its own two bytes, which the payload leaves out. The scan
        // header itself is added too, as the last entry.
        found.append({marker, jpeg.mid(at + 4, length - 2)});
        if (marker == 0xda) // start of scan: entropy-coded data follow
            break;
        // The marker's two bytes are outside the length, hence the extra 2.
        at += 2 + length;
    }
    return found;
}

std::optional<QByteArray> ImageFixtures::jpegOfDataUrl(const QString &link)
{
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    if (!link.startsWith(prefix))
        return std::nullopt;
    QString text = link.mid(prefix.size());
    // Just CR LF pairs are removed. The strict decoding below then fails on a lone line feed or
    // another stray character, so a wrongly broken URL gives no value.
    text.remove(QStringLiteral("\r\n"));
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool ImageFixtures::near(QRgb pixel, const QColor &color, int tolerance)
{
    // The colour channels of a fully transparent pixel carry no visible meaning, so they are not
    // compared. For other colours the pixel must be fully opaque, even if the colour itself is
    // partly transparent.
    if (color.alpha() == 0)
        return qAlpha(pixel) == 0;
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - color.red()) <= tolerance &&
           std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}
