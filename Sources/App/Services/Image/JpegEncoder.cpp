#include "Services/Image/JpegEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// Formats Qt's JPEG writer takes without a colour table.
QImage writablePixels(const QImage &image)
{
    if (image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return image.convertToFormat(QImage::Format_RGB32);
    default:
        return image;
    }
}

// The density as Qt's writer states it: dots per inch, rounded.
int dotsPerInch(int dotsPerMeter)
{
    return std::max(1, int(dotsPerMeter * 2.54 / 100.0 + 0.5));
}

// A second image over the same pixels (which must outlive it): it carries none
// of the source's text keys or colour space, so none can reach the file. A
// new image takes its density from the screen (100 dpi with no screen at all),
// which would make the same photo different bytes on different machines, and
// in the app and the command line. Always 96 dpi.
QImage bareView(const QImage &pixels)
{
    QImage bare(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), pixels.format());
    bare.setDotsPerMeterX(JpegEncoder::DotsPerMeter);
    bare.setDotsPerMeterY(JpegEncoder::DotsPerMeter);
    return bare;
}

// Qt's writer, for the formats the direct path does not take (grey, 16 bits a
// channel, three bytes a pixel, …): it converts them a row at a time itself.
QByteArray encodeWithQt(const QImage &bare, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(bare))
        return QByteArray();
    buffer.close();
    return bytes;
}

// libjpeg writes into one QByteArray, sized up front for a photo at the best
// quality and doubled when that is not enough (libjpeg's own memory
// destination starts at 4 kB and copies at each doubling: twice the time).
struct ByteArrayDestination
{
    jpeg_destination_mgr manager{};
    QByteArray *bytes = nullptr;
};

void initDestination(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<ByteArrayDestination *>(info->dest);
    destination->manager.next_output_byte = reinterpret_cast<JOCTET *>(destination->bytes->data());
    destination->manager.free_in_buffer = size_t(destination->bytes->size());
}

boolean emptyOutputBuffer(j_compress_ptr info)
{
    // Called when the whole buffer is full.
    auto *destination = reinterpret_cast<ByteArrayDestination *>(info->dest);
    QByteArray &bytes = *destination->bytes;
    const qsizetype used = bytes.size();
    bytes.resize(used * 2);
    destination->manager.next_output_byte = reinterpret_cast<JOCTET *>(bytes.data() + used);
    destination->manager.free_in_buffer = size_t(bytes.size() - used);
    return TRUE;
}

void termDestination(j_compress_ptr info)
{
    auto *destination = reinterpret_cast<ByteArrayDestination *>(info->dest);
    destination->bytes->resize(destination->bytes->size() - qsizetype(destination->manager.free_in_buffer));
}

struct ErrorTrap
{
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap *>(info->err)->jump, 1);
}

void outputMessage(j_common_ptr) {}

// 32-bit pixels straight from their rows (libjpeg reads B, G, R and skips the
// fourth byte): the same file Qt's writer makes, which copies each row to
// R, G, B first, and reads the alpha byte no more than it does.
QByteArray encodeDirectly(const QImage &pixels, int quality)
{
    jpeg_compress_struct info{};
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = errorExit;
    trap.manager.output_message = outputMessage;
    // What setjmp may come back to lives outside the jump's reach: the bytes
    // are only read again when no jump happened.
    auto *bytes = new QByteArray;
    auto *destination = new ByteArrayDestination;
    volatile bool created = false;
    volatile bool ok = false;
    if (setjmp(trap.jump) == 0) {
        jpeg_create_compress(&info);
        created = true;
        // About a byte a pixel at the best quality; untouched room costs nothing.
        bytes->resize(std::max<qsizetype>(qsizetype(pixels.width()) * pixels.height(), 16 * 1024));
        destination->bytes = bytes;
        destination->manager.init_destination = initDestination;
        destination->manager.empty_output_buffer = emptyOutputBuffer;
        destination->manager.term_destination = termDestination;
        info.dest = &destination->manager;
        info.image_width = JDIMENSION(pixels.width());
        info.image_height = JDIMENSION(pixels.height());
        info.input_components = 4;
        info.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&info);
        info.density_unit = 1; // dots per inch
        info.X_density = UINT16(dotsPerInch(JpegEncoder::DotsPerMeter));
        info.Y_density = info.X_density;
        jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            auto row = const_cast<JSAMPROW>(pixels.constScanLine(int(info.next_scanline)));
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        ok = true;
    }
    if (created)
        jpeg_destroy_compress(&info);
    QByteArray result = ok ? std::move(*bytes) : QByteArray();
    delete destination;
    delete bytes;
    return result;
}

bool takesDirectly(QImage::Format format)
{
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return false; // QRgb's bytes are A, R, G, B there
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QByteArray JpegEncoder::encode(const QImage &image, int quality)
{
    if (image.isNull())
        return QByteArray();
    const QImage pixels = writablePixels(image);
    if (takesDirectly(pixels.format()))
        return encodeDirectly(pixels, quality);
    return encodeWithQt(bareView(pixels), quality);
}

QByteArray JpegEncoder::encodeWithQtWriter(const QImage &image, int quality)
{
    if (image.isNull())
        return QByteArray();
    const QImage pixels = writablePixels(image);
    return encodeWithQt(bareView(pixels), quality);
}
