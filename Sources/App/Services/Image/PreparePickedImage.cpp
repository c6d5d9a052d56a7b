#include "Services/Image/PreparePickedImage.h"

#include "Services/Image/ApiUploadImage.h"
#include "Services/Image/ImageFit.h"
#include "Services/Image/JpegEncoder.h"
#include "Services/Image/PickedImageReader.h"
#include "Services/Support/Console.h"

#include <QColorSpace>
#include <utility>

namespace {

void printSize(const QString &prefix, const QSize &size)
{
    Console::line(prefix + QString::number(size.width()) + QStringLiteral("  ") +
                  QString::number(size.height()));
}

// The JPEG carries no colour profile, and one without is read as sRGB: a photo
// in another space (Display P3 from a phone camera) is converted, not mislabelled.
// True when it converted.
bool convertToSrgb(QImage &image)
{
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))
        return false;
    image.convertToColorSpace(QColorSpace::SRgb);
    return true;
}

} // namespace

std::optional<PreparedImage> preparePickedImage(const QString &path, double maxWidth, double maxHeight,
                                                const DecodeConditions &conditions, QString *refusal)
{
    PickedImageReader reader(path);
    if (!reader.isReadable())
        return std::nullopt;
    const QSize original = reader.size();
    const std::optional<QSize> target = ImageFit::fittedPixelSize(original, maxWidth, maxHeight);
    if (!target) {
        printSize(QStringLiteral("Image size old: "), original);
        return std::nullopt;
    }
    // The reader may have encoded the picture at the best quality already, as
    // it decoded; that is the first thing the upload form would try.
    std::optional<PickedImageReader::Encoded> decoded =
        reader.readAndEncode(*target, ApiUploadImage::bestQuality, conditions);
    if (!decoded) {
        if (refusal)
            *refusal = reader.refusal();
        return std::nullopt;
    }
    printSize(QStringLiteral("Image size old: "), original);

    // Decoding already produced the fitted size; this is the rule's own check.
    const QSize decodedSize = decoded->image.size();
    std::optional<QImage> resized = resizedToFit(std::move(decoded->image), maxWidth, maxHeight);
    if (!resized)
        return std::nullopt;
    printSize(QStringLiteral("Image size new: "), resized->size());

    QByteArray encoded = std::move(decoded->jpeg);
    if (convertToSrgb(*resized) || resized->size() != decodedSize)
        encoded.clear(); // not of these pixels
    const auto encode = [&encoded](const QImage &image, int quality) {
        if (quality == ApiUploadImage::bestQuality && !encoded.isEmpty())
            return std::exchange(encoded, QByteArray());
        return JpegEncoder::encode(image, quality);
    };
    std::optional<JpegDataUrl> link = ApiUploadImage::jpegDataUrl(*resized, ApiUploadImage::uploadBoundMB, encode);
    if (!link)
        return std::nullopt;
    return PreparedImage{original, std::move(*resized), std::move(*link)};
}
