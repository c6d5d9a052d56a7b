#pragma once

#include <QByteArrayView>

// The small JPEG most cameras and phones store inside a photo's EXIF block
// (the second image file directory: JPEGInterchangeFormat and its length),
// stored as the photo is, before its orientation.
namespace ExifThumbnail {

// `tiff` is an APP1 segment's payload after "Exif\0\0". The embedded JPEG's
// bytes, a view into `tiff`; empty where there is none or the block is broken.
[[nodiscard]] QByteArrayView fromTiff(QByteArrayView tiff);

} // namespace ExifThumbnail
