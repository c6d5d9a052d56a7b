#include "Services/Image/PhotoPreparation.h"

#include "Services/Image/PhotoThumbnail.h"
#include "Services/Image/PreparePickedImage.h"

PhotoPreparation::Outcome PhotoPreparation::prepare(const QString &path, double maxWidth, double maxHeight,
                                                    const DecodeConditions &conditions)
{
    Outcome outcome;
    std::optional<PreparedImage> prepared = preparePickedImage(path, maxWidth, maxHeight, conditions, &outcome.refusal);
    if (!prepared)
        return outcome;
    // The upload image is no longer needed once encoded; it usually has
    // pixels enough for the tile, which saves decoding the file again.
    std::optional<QImage> thumbnail =
        PhotoThumbnail::fromScaledCopy(std::move(prepared->image), prepared->originalSize);
    if (!thumbnail)
        thumbnail = PhotoThumbnail::fromFile(path, conditions);
    if (!thumbnail)
        return outcome;
    outcome.photo = PhotoModel{QUuid::createUuid(), path, std::move(*thumbnail), std::move(prepared->link), nullptr};
    return outcome;
}

std::optional<PhotoModel> PhotoPreparation::prepare(const QString &path, double maxWidth, double maxHeight)
{
    return prepare(path, maxWidth, maxHeight, DecodeConditions{}).photo;
}
