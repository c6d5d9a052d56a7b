#pragma once

#include <QImage>

// A quarter turn of a photo upright (EXIF orientations 5-8), into a buffer
// whose pages are mapped in one go: on a 1568 x 1176 photo, QImage's own
// turn spends most of its time faulting in the 7 MB it writes to.
namespace QuarterTurn {

// The image turned 90 degrees clockwise; its colour space is kept.
[[nodiscard]] QImage clockwise(const QImage &image);

} // namespace QuarterTurn
