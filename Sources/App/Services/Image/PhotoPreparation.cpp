#include "Services/Image/PhotoPreparation.h"

#include "Services/Image/PhotoThumbnail.h"
#include "Services/Image/PreparePickedImage.h"

std::optional<PhotoModel> PhotoPreparation::prepare(const QString &path, double maxWidth, double maxHeight)
{
    std::optional<PreparedImage> prepared = preparePickedImage(path, maxWidth, maxHeight);
    if (!prepared)
        return std::nullopt;
    // The upload image is no longer needed once encoded; it usually has
    // pixels enough for the tile, which saves decoding the file again.
    std::optional<QImage> thumbnail =
        PhotoThumbnail::fromScaledCopy(std::move(prepared->image), prepared->originalSize);
    if (!thumbnail)
        thumbnail = PhotoThumbnail::fromFile(path);
    if (!thumbnail)
        return std::nullopt;
    return PhotoModel{QUuid::createUuid(), path, std::move(*thumbnail), std::move(prepared->link), nullptr};
}
