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

bool takesDirectly(QImage::Format format)
{
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return false; // QRgb's bytes are A, R, G, B there
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

// 32-bit pixels straight from their rows (see RowWriter).
QByteArray encodeDirectly(const QImage &pixels, int quality)
{
    JpegEncoder::RowWriter writer(pixels.size(), quality);
    for (int y = 0; y < pixels.height(); ++y) {
        if (!writer.write(pixels.constScanLine(y)))
            return QByteArray();
    }
    return writer.finish();
}

} // namespace

// libjpeg reads B, G, R of each 32-bit pixel and skips the fourth byte: the
// same file Qt's writer makes, which copies each row to R, G, B first, and
// reads the alpha byte no more than it does.
//
// libjpeg ends a failed call with a jump back to the setjmp of the call that
// made it, so each one sets its own. Nothing a jump leaves half-done is read
// again: after one, the writer only reports failure and frees libjpeg's state.
struct JpegEncoder::RowWriter::State
{
    jpeg_compress_struct info{};
    ErrorTrap trap;
    ByteArrayDestination destination;
    QByteArray bytes;
    bool created = false;
    bool failed = false;
};

JpegEncoder::RowWriter::RowWriter(const QSize &size, int quality)
    : d(std::make_unique<State>())
{
    jpeg_compress_struct &info = d->info;
    info.err = jpeg_std_error(&d->trap.manager);
    d->trap.manager.error_exit = errorExit;
    d->trap.manager.output_message = outputMessage;
    if (size.isEmpty() || !takesDirectly(QImage::Format_RGB32)) {
        d->failed = true;
        return;
    }
    if (setjmp(d->trap.jump) != 0) {
        d->failed = true;
        return;
    }
    jpeg_create_compress(&info);
    d->created = true;
    // About a byte a pixel at the best quality; untouched room costs nothing.
    d->bytes.resize(std::max<qsizetype>(qsizetype(size.width()) * size.height(), 16 * 1024));
    d->destination.bytes = &d->bytes;
    d->destination.manager.init_destination = initDestination;
    d->destination.manager.empty_output_buffer = emptyOutputBuffer;
    d->destination.manager.term_destination = termDestination;
    info.dest = &d->destination.manager;
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    info.density_unit = 1; // dots per inch
    info.X_density = UINT16(dotsPerInch(JpegEncoder::DotsPerMeter));
    info.Y_density = info.X_density;
    jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
}

JpegEncoder::RowWriter::~RowWriter()
{
    if (d->created)
        jpeg_destroy_compress(&d->info);
}

bool JpegEncoder::RowWriter::write(const uchar *row)
{
    if (d->failed || d->info.next_scanline >= d->info.image_height)
        return false;
    if (setjmp(d->trap.jump) != 0) {
        d->failed = true;
        return false;
    }
    auto line = const_cast<JSAMPROW>(row); // libjpeg only reads it
    jpeg_write_scanlines(&d->info, &line, 1);
    return true;
}

QByteArray JpegEncoder::RowWriter::finish()
{
    if (d->failed || d->info.next_scanline < d->info.image_height)
        return QByteArray();
    if (setjmp(d->trap.jump) != 0) {
        d->failed = true;
        return QByteArray();
    }
    jpeg_finish_compress(&d->info);
    d->failed = true; // a writer finishes once
    return std::move(d->bytes);
}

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
