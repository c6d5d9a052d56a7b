#pragma once

#include "Services/Image/JpegDataUrl.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QImage;

// The upload form of a photo: a JPEG data URL. The JPEG is encoded at the best
// quality first and at lower qualities while it stays above the size bound.
class ApiUploadImage
{
public:
    // JPEG bytes of an image at Qt's quality 0-100; empty when encoding fails.
    using Encoder = std::function<QByteArray(const QImage &image, int quality)>;

    // The bound the app prepares photos to, in units of 1,048,576 bytes.
    static constexpr double uploadBoundMB = 20;
    // The quality tried first (Qt's scale; factor 1.0).
    static constexpr int bestQuality = 100;

    ApiUploadImage() = delete;

    // "data:image/jpeg;base64," + the Base64 text in 64-character lines joined
    // by CR LF. Prints the "Base64-encoded size in MB: " line. Nothing when an
    // encoding fails.
    [[nodiscard]] static std::optional<JpegDataUrl> jpegDataUrl(const QImage &image, double boundMB);
    [[nodiscard]] static std::optional<JpegDataUrl> jpegDataUrl(const QImage &image, double boundMB,
                                                            const Encoder &encode);

    // The JPEG itself: quality 1.0, then 0.9, 0.8, ... while the bytes are more
    // than boundMB × 1024 × 1024; the 0.1 result is kept even when still above.
    [[nodiscard]] static std::optional<QByteArray> jpegWithinBound(const QImage &image, double boundMB,
                                                                   const Encoder &encode);
};
