/*
 * Turns a picture into a Base64 JPEG data URL, lowering the JPEG quality until its bytes fit a
 * bound. Both jpegDataUrl overloads go through jpegWithinBound, which encodes the same picture
 * afresh on each try, so losses do not add up. An empty encoding ends the whole path with nothing,
 * before any size is printed.
 */
#include "Services/Image/ApiUploadImage.h"

#include "Services/Image/JpegEncoder.h"
#include "Services/Support/Console.h"

#include <QImage>
#include <QLocale>

namespace {

constexpr int bestQuality = ApiUploadImage::bestQuality;
constexpr int lowestQuality = 10; // factor 0.1
constexpr int qualityStep = 10;   // factor 0.1

} // namespace

std::optional<QByteArray> ApiUploadImage::jpegWithinBound(const QImage &image, double boundMB,
                                                          const Encoder &encode)
{
    // The bound applies to the JPEG bytes, not to the Base64 text, which is about a third longer:
    // a bound of 20 allows 20,971,520 bytes.
    const double byteLimit = boundMB * 1024 * 1024;
    int quality = bestQuality;
    QByteArray jpeg = encode(image, quality);
    if (jpeg.isEmpty())
        return std::nullopt;
    // Quality runs 100, 90, ... 10, so there are at most ten encodings.
    while (double(jpeg.size()) > byteLimit && quality > lowestQuality) {
        quality -= qualityStep;
        jpeg = encode(image, quality);
        if (jpeg.isEmpty())
            return std::nullopt;
    }
    return jpeg;
}

std::optional<JpegDataUrl> ApiUploadImage::jpegDataUrl(const QImage &image, double boundMB)
{
    return jpegDataUrl(image, boundMB, &JpegEncoder::encode);
}

std::optional<JpegDataUrl> ApiUploadImage::jpegDataUrl(const QImage &image, double boundMB, const Encoder &encode)
{
    const std::optional<QByteArray> jpeg = jpegWithinBound(image, boundMB, encode);
    if (!jpeg)
        return std::nullopt;
    JpegDataUrl url = JpegDataUrl::ofJpeg(*jpeg);
    // An estimate from the JPEG length, as the line says: padding and line breaks are not counted.
    const double megabytes = double(jpeg->size()) * 4 / 3 / 1048576;
    Console::line(QStringLiteral("Base64-encoded size in MB: ") +
                  QString::number(megabytes, 'f', QLocale::FloatingPointShortest));
    return url;
}
