#include "Services/Image/ApiUploadImage.h"

#include "Services/Image/JpegEncoder.h"
#include "Services/Support/Console.h"

#include <QImage>
#include <QLocale>
#include <algorithm>

namespace {

constexpr int bestQuality = 100;  // factor 1.0
constexpr int lowestQuality = 10; // factor 0.1
constexpr int qualityStep = 10;   // factor 0.1
constexpr qsizetype lineLength = 64;

const QLatin1String dataUrlPrefix("data:image/jpeg;base64,");

// Base64 (RFC 4648 alphabet, padded) in lines of 64 characters separated by CR LF,
// written straight into the one string the URL needs.
QString dataUrlOf(const QByteArray &jpeg)
{
    const QByteArray base64 = jpeg.toBase64();
    const qsizetype breaks = base64.isEmpty() ? 0 : (base64.size() - 1) / lineLength;
    QString url(dataUrlPrefix.size() + base64.size() + 2 * breaks, Qt::Uninitialized);
    QChar *out = url.data();
    for (const char c : dataUrlPrefix)
        *out++ = QLatin1Char(c);
    for (qsizetype start = 0; start < base64.size(); start += lineLength) {
        if (start > 0) {
            *out++ = QLatin1Char('\r');
            *out++ = QLatin1Char('\n');
        }
        const qsizetype end = std::min(base64.size(), start + lineLength);
        for (qsizetype i = start; i < end; ++i)
            *out++ = QLatin1Char(base64[i]);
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
