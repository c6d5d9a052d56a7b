#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Photo-like test pictures: a sky-to-ground gradient, shaded shapes and sensor
// noise, so that JPEG sizes and decoding work come near a camera's.
namespace PhotoSynth {

[[nodiscard]] QImage picture(const QSize &size, quint32 seed);

// A JPEG at the given quality (a camera writes around 92); progressive as
// browsers and web exports save them, or baseline as cameras do.
[[nodiscard]] QByteArray jpeg(const QImage &picture, int quality, bool progressive = false);

// The JPEG with an APP1 Exif segment holding only the orientation (1-8).
[[nodiscard]] QByteArray withOrientation(const QByteArray &jpeg, int orientation);

} // namespace PhotoSynth
