/*
 * On Linux, wraps an anonymous private mapping in a QImage, which calls unmap() with the Mapping
 * record once its last copy goes. Elsewhere allocate() gives a null image.
 */
#include "Services/Image/PopulatedImage.h"

#include <QImageReader>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#ifdef Q_OS_LINUX
namespace {

struct Mapping
{
    void *address = nullptr;
    size_t length = 0;
};

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->address, mapping->length);
    delete mapping;
}

} // namespace

QImage PopulatedImage::allocate(const QSize &size, QImage::Format format, Pages pages)
{
    if (size.isEmpty() || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits take 120 bits, so 16 bytes.
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype length = bytesPerLine * size.height();
    // Qt counts this limit in megabytes, and zero means no limit.
    const qsizetype limit = qsizetype(QImageReader::allocationLimit()) << 20;
    if (limit > 0 && length > limit)
        return QImage();

    const int populate = pages == Pages::mappedIn ? MAP_POPULATE : 0;
    void *address =
        mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
    if (address == MAP_FAILED)
        return QImage();
    // The record goes along because munmap needs the length as well as the address.
    return QImage(static_cast<uchar *>(address), size.width(), size.height(), bytesPerLine, format, unmap,
                  new Mapping{address, size_t(length)});
}

#else

QImage PopulatedImage::allocate(const QSize &, QImage::Format, Pages)
{
    return QImage();
}

#endif
