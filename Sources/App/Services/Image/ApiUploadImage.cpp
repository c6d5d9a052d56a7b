#include "Services/Image/ApiUploadImage.h"

#include "Services/Image/JpegEncoder.h"
#include "Services/Support/Console.h"

#include <QImage>
#include <QLocale>

namespace {

constexpr int bestQuality = 100;  // factor 1.0
constexpr int lowestQuality = 10; // factor 0.1
constexpr int qualityStep = 10;   // factor 0.1
constexpr qsizetype lineLength = 64;

const QLatin1String dataUrlPrefix("data:image/jpeg;base64,");

// Base64 (RFC 4648 alphabet, padded) in lines of 64 characters separated by
// CR LF, written straight into the one string the URL needs: no intermediate
// Base64 buffer, no second pass to break the lines.
QString dataUrlOf(const QByteArray &jpeg)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype n = jpeg.size();
    const qsizetype textLength = (n + 2) / 3 * 4;
    const qsizetype breaks = textLength == 0 ? 0 : (textLength - 1) / lineLength;
    QString url(dataUrlPrefix.size() + textLength + 2 * breaks, Qt::Uninitialized);
    QChar *out = url.data();
    for (const char c : dataUrlPrefix)
        *out++ = QLatin1Char(c);

    const auto *in = reinterpret_cast<const uchar *>(jpeg.constData());
    qsizetype lineUsed = 0;
    for (qsizetype i = 0; i < n; i += 3) {
        if (lineUsed == lineLength) {
            *out++ = QLatin1Char('\r');
            *out++ = QLatin1Char('\n');
            lineUsed = 0;
        }
        const bool second = i + 1 < n;
        const bool third = i + 2 < n;
        const quint32 group =
            (quint32(in[i]) << 16) | (second ? quint32(in[i + 1]) << 8 : 0u) | (third ? in[i + 2] : 0u);
        out[0] = QLatin1Char(alphabet[(group >> 18) & 63]);
        out[1] = QLatin1Char(alphabet[(group >> 12) & 63]);
        out[2] = QLatin1Char(second ? alphabet[(group >> 6) & 63] : '=');
        out[3] = QLatin1Char(third ? alphabet[group & 63] : '=');
        out += 4;
        lineUsed += 4;
    }
    return url;
}

} // namespace

std::optional<QByteArray> ApiUploadImage::jpegWithinBound(const QImage &image, double boundMB,
                                                          const Encoder &encode)
{
    const double byteLimit = boundMB * 1024 * 1024;
    int quality = bestQuality;
    QByteArray jpeg = encode(image, quality);
    if (jpeg.isEmpty())
        return std::nullopt;
    while (double(jpeg.size()) > byteLimit && quality > lowestQuality) {
        quality -= qualityStep;
        jpeg = encode(image, quality);
        if (jpeg.isEmpty())
            return std::nullopt;
    }
    return jpeg;
}

std::optional<QString> ApiUploadImage::jpegDataUrl(const QImage &image, double boundMB)
{
    return jpegDataUrl(image, boundMB, &JpegEncoder::encode);
}

std::optional<QString> ApiUploadImage::jpegDataUrl(const QImage &image, double boundMB, const Encoder &encode)
{
    const std::optional<QByteArray> jpeg = jpegWithinBound(image, boundMB, encode);
    if (!jpeg)
        return std::nullopt;
    QString url = dataUrlOf(*jpeg);
    // An estimate from the JPEG length, as the line says: padding and line breaks are not counted.
    const double megabytes = double(jpeg->size()) * 4 / 3 / 1048576;
    Console::line(QStringLiteral("Base64-encoded size in MB: ") +
                  QString::number(megabytes, 'f', QLocale::FloatingPointShortest));
    return url;
}
