#include "Services/Image/PreparePickedImage.h"

#include "Services/Image/ApiUploadImage.h"
#include "Services/Image/ImageFit.h"
#include "Services/Image/PickedImageReader.h"
#include "Services/Support/Console.h"

#include <QColorSpace>

namespace {

void printSize(const QString &prefix, const QSize &size)
{
    Console::line(prefix + QString::number(size.width()) + QStringLiteral("  ") +
                  QString::number(size.height()));
}

// The JPEG carries no colour profile, and one without is read as sRGB: a photo
// in another space (Display P3 from a phone camera) is converted, not mislabelled.
void convertToSrgb(QImage &image)
{
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
}

} // namespace

std::optional<PreparedImage> preparePickedImage(const QString &path, double maxWidth, double maxHeight)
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
    std::optional<QImage> decoded = reader.read(*target);
    if (!decoded)
        return std::nullopt;
    printSize(QStringLiteral("Image size old: "), original);

    // Decoding already produced the fitted size; this is the rule's own check.
    std::optional<QImage> resized = resizedToFit(std::move(*decoded), maxWidth, maxHeight);
    if (!resized)
        return std::nullopt;
    printSize(QStringLiteral("Image size new: "), resized->size());

    convertToSrgb(*resized);
    std::optional<JpegDataUrl> link = ApiUploadImage::jpegDataUrl(*resized, ApiUploadImage::uploadBoundMB);
    if (!link)
        return std::nullopt;
    return PreparedImage{original, std::move(*resized), std::move(*link)};
}
