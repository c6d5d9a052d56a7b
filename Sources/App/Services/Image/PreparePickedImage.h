#pragma once

#include "Services/Image/DecodeBudget.h"
#include "Services/Image/JpegDataUrl.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// A picked photo made ready for upload.
struct PreparedImage
{
    QSize originalSize; // the picked photo, upright
    QImage image;       // scaled into the box, as encoded; sRGB
    JpegDataUrl link;   // the data URL of `image`
};

// Decodes a picked photo file upright and scaled into the box (maxWidth ×
// maxHeight, see ImageFit), and encodes it as a JPEG data URL within
// ApiUploadImage::uploadBoundMB. Prints "Image size old: ", "Image size new: "
// and "Base64-encoded size in MB: ". A file that does not decode completely
// gives nothing and prints nothing, as if nothing had been picked; a box
// without room gives nothing after the first line. One whose decode would pass
// the budget gives nothing either, and `refusal` (when given) the message that
// says so.
[[nodiscard]] std::optional<PreparedImage> preparePickedImage(const QString &path, double maxWidth,
                                                              double maxHeight,
                                                              const DecodeConditions &conditions = {},
                                                              QString *refusal = nullptr);
