#include "Services/Image/JpegDecoder.h"

#include "Services/Image/ExifOrientation.h"
#include "Services/Image/ExifThumbnail.h"
#include "Services/Image/JpegCoefficients.h"
#include "Services/Image/MemoryPages.h"
#include "Services/Image/PopulatedImage.h"

#include <QColorSpace>
#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

constexpr size_t BufferBytes = 64 * 1024;

// Feeds libjpeg from a QIODevice. At the end of the data it hands over an
// end-of-image marker (as libjpeg's own sources do) and notes that the file
// ran out: a complete picture never asks for more than its own end marker.
struct DeviceSource
{
    jpeg_source_mgr manager{};
    QIODevice *device = nullptr;
    JOCTET buffer[BufferBytes];
    bool ranOut = false;
};

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<DeviceSource *>(info->src);
    const qint64 got = source->device->read(reinterpret_cast<char *>(source->buffer), qint64(BufferBytes));
    if (got <= 0) {
        source->ranOut = true;
        static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
        source->manager.next_input_byte = endOfImage;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(got);
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    auto *source = reinterpret_cast<DeviceSource *>(info->src);
    while (count > 0) {
        if (source->manager.bytes_in_buffer == 0)
            fillInputBuffer(info);
        if (source->ranOut)
            return;
        const size_t step = std::min(size_t(count), source->manager.bytes_in_buffer);
        source->manager.next_input_byte += step;
        source->manager.bytes_in_buffer -= step;
        count -= long(step);
    }
}

void termSource(j_decompress_ptr) {}

// libjpeg's errors end the decode. Its warnings (a few stray bytes before a
// marker, which some cameras write) are let pass, as Qt's handler lets them:
// a file cut short is caught by the source instead.
struct ErrorTrap
{
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap *>(info->err)->jump, 1);
}

void emitMessage(j_common_ptr, int) {}

void outputMessage(j_common_ptr) {}

// Stops a decode the caller no longer wants: libjpeg asks after every row it
// reads or writes, also while it takes in the scans of a progressive file.
struct CancelWatch
{
    jpeg_progress_mgr manager{};
    const std::atomic<bool> *cancelled = nullptr;
    bool stopped = false;
};

void watchProgress(j_common_ptr info)
{
    auto *watch = reinterpret_cast<CancelWatch *>(info->progress);
    if (watch->cancelled && watch->cancelled->load(std::memory_order_relaxed)) {
        watch->stopped = true;
        info->err->error_exit(info);
    }
}

void attachSource(jpeg_decompress_struct &info, DeviceSource &source, QIODevice &device)
{
    source.device = &device;
    source.manager.init_source = initSource;
    source.manager.fill_input_buffer = fillInputBuffer;
    source.manager.skip_input_data = skipInputData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = termSource;
    info.src = &source.manager;
}

void trapErrors(jpeg_decompress_struct &info, ErrorTrap &trap)
{
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = errorExit;
    trap.manager.emit_message = emitMessage;
    trap.manager.output_message = outputMessage;
}

// The first Exif block's TIFF data. Qt's handler looks at the first APP1
// segment only; an Exif block behind an XMP one counts here, as it does in
// browsers.
QByteArrayView exifBlock(const jpeg_decompress_struct &info)
{
    static constexpr char exifHeader[] = "Exif\0"; // with its terminating zero, "Exif\0\0"
    constexpr unsigned headerLength = sizeof exifHeader;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length <= headerLength
            || std::memcmp(marker->data, exifHeader, headerLength) != 0)
            continue;
        return QByteArrayView(reinterpret_cast<const char *>(marker->data) + headerLength,
                              qsizetype(marker->data_length - headerLength));
    }
    return {};
}

} // namespace

std::optional<JpegDecoder::Header> JpegDecoder::readHeader(QIODevice &device)
{
    jpeg_decompress_struct info{};
    ErrorTrap trap;
    trapErrors(info, trap);
    auto *source = new DeviceSource;
    volatile bool created = false;
    std::optional<Header> header;
    if (setjmp(trap.jump) == 0) {
        jpeg_create_decompress(&info);
        created = true;
        attachSource(info, *source, device);
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF); // EXIF
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && !source->ranOut) {
            const QByteArrayView exif = exifBlock(info);
            header = Header{QSize(int(info.image_width), int(info.image_height)), ExifOrientation::fromTiff(exif),
                            bool(jpeg_has_multiple_scans(&info)), qint64(JpegCoefficients::bytesFor(info)),
                            ExifThumbnail::fromTiff(exif).toByteArray()};
        }
    } else {
        header.reset();
    }
    if (created)
        jpeg_destroy_decompress(&info);
    delete source;
    return header;
}

JpegDecoder::Result JpegDecoder::decode(QIODevice &device, int scaleNumerator, RowObserver *observer,
                                        const Limits &limits)
{
    Result result;
    jpeg_decompress_struct info{};
    ErrorTrap trap;
    trapErrors(info, trap);
    // Everything setjmp may come back to is set up before it, and nothing the
    // decode changes afterwards is read after a jump but `result`, which lives
    // outside and is only assigned at the end.
    auto *source = new DeviceSource;
    QImage *image = new QImage;
    auto *coefficients = new JpegCoefficients(size_t(std::max<qint64>(limits.coefficientBytes, 0)));
    auto *watch = new CancelWatch;
    watch->manager.progress_monitor = watchProgress;
    watch->cancelled = limits.cancelled;
    volatile bool created = false;
    volatile bool observed = false;
    if (setjmp(trap.jump) == 0) {
        jpeg_create_decompress(&info);
        created = true;
        attachSource(info, *source, device);
        coefficients->attach(info);
        info.progress = &watch->manager;
        jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF); // ICC profile chunks

        if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || source->ranOut) {
            result.outcome = Outcome::failed;
        } else if (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_GRAYSCALE
                   && info.jpeg_color_space != JCS_RGB) {
            result.outcome = Outcome::unsupported;
        } else if (qint64(JpegCoefficients::bytesFor(info)) > limits.coefficientBytes) {
            result.outcome = Outcome::tooLarge; // before anything is allocated for it
        } else {
            info.scale_num = unsigned(std::clamp(scaleNumerator, 1, 8));
            info.scale_denom = 8;
            info.dct_method = JDCT_IFAST;
            info.do_fancy_upsampling = FALSE;
            info.do_block_smoothing = FALSE;
            info.out_color_space = JCS_EXT_BGRA; // QImage::Format_RGB32's bytes, opaque
            jpeg_calc_output_dimensions(&info);
            const QSize size(int(info.output_width), int(info.output_height));
            // Held to the same limit as Qt's image readers (a picture scaled to
            // an odd box can still be large).
            const qint64 bytes = qint64(size.width()) * size.height() * 4;
            // An observer may map the pages in while the first rows decode;
            // where that cannot be done, they are mapped in at once.
            const bool pagesLater = observer && MemoryPages::canMapIn();
            if (bytes <= qint64(QImageReader::allocationLimit()) * 1024 * 1024 || QImageReader::allocationLimit() == 0) {
                *image = PopulatedImage::allocate(size, QImage::Format_RGB32,
                                                  pagesLater ? PopulatedImage::Pages::later
                                                             : PopulatedImage::Pages::mappedIn);
                if (image->isNull())
                    *image = QImage(size, QImage::Format_RGB32);
            }
            if (image->isNull()) {
                result.outcome = Outcome::failed;
            } else {
                JOCTET *iccData = nullptr;
                unsigned int iccLength = 0;
                if (jpeg_read_icc_profile(&info, &iccData, &iccLength) && iccData) {
                    const QColorSpace space = QColorSpace::fromIccProfile(
                        QByteArray(reinterpret_cast<const char *>(iccData), qsizetype(iccLength)));
                    std::free(iccData);
                    if (space.isValid())
                        image->setColorSpace(space);
                }
                uchar *bits = image->bits();
                const qsizetype stride = image->bytesPerLine();
                bool pagesTaken = false;
                if (observer) {
                    pagesTaken = observer->started(*image);
                    observed = true;
                }
                if (pagesLater && !pagesTaken)
                    MemoryPages::mapInWritable(bits, size_t(image->sizeInBytes()));
                jpeg_start_decompress(&info);
                while (info.output_scanline < info.output_height) {
                    JSAMPROW row = bits + qsizetype(info.output_scanline) * stride;
                    jpeg_read_scanlines(&info, &row, 1);
                    if (observer)
                        observer->rowsDecoded(int(info.output_scanline));
                }
                jpeg_finish_decompress(&info);
                if (source->ranOut) {
                    result.outcome = Outcome::failed;
                } else {
                    result.outcome = Outcome::decoded;
                    result.image = std::move(*image);
                }
            }
        }
    } else {
        result.outcome = coefficients->overBudget() && !watch->stopped ? Outcome::tooLarge : Outcome::failed;
        result.image = QImage();
    }
    if (observed)
        observer->ended(result.outcome == Outcome::decoded);
    if (created)
        jpeg_destroy_decompress(&info);
    delete image;
    delete watch;
    delete coefficients;
    delete source;
    return result;
}
