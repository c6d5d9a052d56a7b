#pragma once

#include <QImage>
#include <QSize>

// A blank image whose memory is already in place, for a decoder or a quarter
// turn to write into.
//
// Such a writer touches every page of a fresh buffer once. Faulting the pages
// in one at a time costs far more than mapping them all in one go
// (MAP_POPULATE): on a virtual machine about 2.5 ms per megabyte, 30 ms for
// the 12 MB a 48 MP photo decodes to at 2/8 scale. (Qt's image handlers decode
// into an image they are handed when its size and format are the ones they
// need.) A null image where this is not available - the caller then
// allocates as usual - and when the buffer would pass Qt's allocation limit.
namespace PopulatedImage {

enum class Pages
{
    mappedIn, // before allocate() returns
    later,    // by the caller (MemoryPages::mapInWritable), say on a thread
              // of its own while a slow writer starts on the first rows
};

[[nodiscard]] QImage allocate(const QSize &size, QImage::Format format, Pages pages = Pages::mappedIn);

} // namespace PopulatedImage
