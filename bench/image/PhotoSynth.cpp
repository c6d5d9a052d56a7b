/*
 * Draws synthetic photos in memory, encodes them as JPEG and can add an orientation tag to the
 * encoded bytes. picture() paints in layers on one 32-bit image: the background sets every pixel,
 * shapes cover parts of it, and noise is added to the result. One Random runs through shapes and
 * noise, so an extra draw in the shapes also changes the noise. withOrientation() edits bytes
 * without decoding them and relies on the segment layout at the start of the file.
 */
#include "PhotoSynth.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

namespace {

// An xorshift generator whose sequence depends only on the seed. A state of zero would stay zero
// for good; the + 1 keeps seed 0 away from it.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed * 0x9e3779b97f4a7c15ull + 1)
    {
    }
    quint64 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // n must be above 0, as it is the divisor; results run from 0 to n - 1.
    int below(int n) { return int(next() % quint64(n)); }

private:
    quint64 m_state;
};

int clampByte(int v)
{
    return std::clamp(v, 0, 255);
}

// Sky to ground, with a slow wave so no two rows are alike.
void paintBackground(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    const int horizon = h * 55 / 100;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double t = double(y) / h;
        for (int x = 0; x < w; ++x) {
            const double wave = 18 * std::sin(x * 6.0 / w + t * 9.0);
            if (y < horizon)
                row[x] = qRgb(clampByte(int(90 + 80 * t + wave)), clampByte(int(140 + 60 * t)),
                              clampByte(int(230 - 40 * t - wave)));
            else
                row[x] = qRgb(clampByte(int(110 - 40 * t + wave)), clampByte(int(130 - 30 * t)),
                              clampByte(int(60 + wave)));
        }
    }
}

// Filled ellipses, lit from the left.
void paintShapes(QImage &image, Random &random)
{
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i < 48; ++i) {
        const int cx = random.below(w);
        const int cy = h / 4 + random.below(h * 3 / 4);
        // Needs a width of at least 9, or below() gets 0. At 8000 pixels wide, rx runs from 133 to
        // 1020, and ry is 40 to 119 % of it.
        const int rx = w / 60 + random.below(w / 9);
        const int ry = rx * (40 + random.below(80)) / 100;
        const QRgb color = qRgb(40 + random.below(200), 40 + random.below(200), 30 + random.below(180));
        for (int y = std::max(0, cy - ry); y < std::min(h, cy + ry); ++y) {
            const double dy = double(y - cy) / ry;
            // Half the ellipse's width on this row: at dy = 0.6 it is 0.8 of rx.
            const int dx = int(rx * std::sqrt(std::max(0.0, 1 - dy * dy)));
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = std::max(0, cx - dx); x < std::min(w, cx + dx); ++x) {
                // On the middle row the light falls from 1.0 at the left edge to 0.4 at the right;
                // rows above the centre are a little brighter, those below darker.
                const double light = 0.7 + 0.3 * double(cx - x) / rx - 0.15 * dy;
                row[x] = qRgb(clampByte(int(qRed(color) * light)), clampByte(int(qGreen(color) * light)),
                              clampByte(int(qBlue(color) * light)));
            }
        }
    }
}

// Luminance noise with a standard deviation of about 7.5 levels (a sum of four
// uniform bytes), and a little colour noise: at quality 92 that gives 3-6 MB
// for 12 MP and 10-20 MB for 48 MP, as cameras do.
void addNoise(QImage &image, Random &random)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint64 r = random.next();
            const int sum =
                int(r & 0xff) + int((r >> 8) & 0xff) + int((r >> 16) & 0xff) + int((r >> 24) & 0xff);
            // Four bytes average 510 in sum, so the noise centres on zero; the extremes 0 and 1020
            // give -25 and 25.
            const int luma = (sum - 510) * 13 / 256;
            // Uses two bits that luma doesn't, giving -2 to 1. Added to red and taken from blue,
            // it shifts the colour and leaves green alone.
            const int chroma = int((r >> 32) & 0x3) - 2;
            const QRgb p = row[x];
            row[x] = qRgb(clampByte(qRed(p) + luma + chroma), clampByte(qGreen(p) + luma),
                          clampByte(qBlue(p) + luma - chroma));
        }
    }
}

} // namespace

QImage PhotoSynth::picture(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    Random random(seed);
    paintBackground(image);
    paintShapes(image, random);
    // Noise must come last: shapes painted afterwards would cover it with smooth areas.
    addNoise(image, random);
    return image;
}

QByteArray PhotoSynth::jpeg(const QImage &picture, int quality, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

// Expects a JPEG that opens with SOI and an APP0 segment; the insertion point is worked out from
// that segment's length.
QByteArray PhotoSynth::withOrientation(const QByteArray &jpeg, int orientation)
{
    // "Exif\0\0", big-endian TIFF header, one IFD with one SHORT entry.
    const char tiff[] = {'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 42, 0, 0, 0,
                         8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,  1, 0, char(orientation),
                         0,   0,   0,   0,    0,    0};
    QByteArray segment("\xff\xe1", 2);
    // A segment's length counts its own two bytes but not the marker: 32 bytes of data give 34.
    const int length = int(sizeof(tiff)) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(tiff, sizeof(tiff));
    // After SOI and the JFIF APP0 segment.
    const int app0Length = (uchar(jpeg[4]) << 8) | uchar(jpeg[5]);
    QByteArray out = jpeg;
    // SOI and the APP0 marker take 4 bytes, and the length covers the rest of APP0, itself
    // included: a length of 16 puts the Exif segment at offset 20.
    out.insert(4 + app0Length, segment);
    return out;
}
