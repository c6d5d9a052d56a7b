#pragma once

#include <QByteArrayView>

// The orientation a camera wrote into a JPEG's EXIF block (tag 0x0112).
namespace ExifOrientation {

// `tiff` is an APP1 segment's payload after "Exif\0\0": a TIFF header and its
// image file directories, in either byte order. Gives the orientation, 1…8,
// or 0 where there is none or the block is broken. The directories are walked
// as Qt's JPEG reader walks them, so both make the same of any block.
[[nodiscard]] int fromTiff(QByteArrayView tiff);

} // namespace ExifOrientation
