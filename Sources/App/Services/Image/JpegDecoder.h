#pragma once

#include <QImage>
#include <atomic>
#include <optional>

class QIODevice;

// Decodes a baseline or progressive JPEG with libjpeg-turbo directly, at M/8
// of its size (DCT-domain scaling): the fast integer inverse DCT and plain
// (not smoothed) chroma upsampling, since the picture is scaled down further
// afterwards and what they cost in accuracy is below what the next steps keep.
// Qt's image handler always takes the slow, accurate paths.
//
// The picture is stored as the file stores it (no EXIF orientation); an
// embedded ICC profile becomes the image's colour space. A file that ends
// before its last scan, or that libjpeg calls broken, fails.
//
// A file in several scans (progressive) is read whole before its first row
// comes out, and libjpeg keeps all its DCT coefficients meanwhile: those
// arrays are held by JpegCoefficients, within the limit the caller gives.
namespace JpegDecoder {

enum class Outcome {
    decoded,
    unsupported, // a colour model this path does not take (CMYK, YCCK): nothing was decoded
    failed,      // not a whole JPEG, or cancelled
    tooLarge,    // its coefficients would have passed the limit: stopped before they were allocated
};

struct Result
{
    Outcome outcome = Outcome::failed;
    QImage image; // Format_RGB32, when decoded
};

// Told how a decode goes, on the decoding thread, by a caller that works on the
// rows as they come.
class RowObserver
{
public:
    virtual ~RowObserver() = default;
    // The picture's buffer, about to be filled from the top. Rows reported
    // final may be read and written until ended() returns; no others.
    // Its pages may not be mapped in yet: true when the observer sees to that
    // itself (MemoryPages::mapInWritable, on a thread of its own, ahead of
    // the decoder); otherwise the decoder does, before the first row.
    [[nodiscard]] virtual bool started(QImage &image) = 0;
    // Rows [0, count) are final.
    virtual void rowsDecoded(int count) = 0;
    // The decode is over (`decoded`: whole and sound); after this returns the
    // buffer is freed or handed back. Called once, when started() was.
    virtual void ended(bool decoded) = 0;
};

struct Header
{
    QSize size;              // as stored, before the orientation
    int exifOrientation = 0; // 1…8 from the EXIF block; 0 where it gives none
    bool multipleScans = false;  // progressive, or one scan per component
    qint64 coefficientBytes = 0; // what the coefficient arrays of a decode take (0 in one scan)
    QByteArray exifThumbnail;    // the small JPEG in the EXIF block, or empty
};

// What a decode may take and when it should stop.
struct Limits
{
    qint64 coefficientBytes = qint64(1) << 40; // beyond: Outcome::tooLarge
    const std::atomic<bool> *cancelled = nullptr; // looked at between rows and scans
};

// Reads only the header, from where the device stands: what a picker needs to
// know before it decodes, without Qt's image plugins (the first use of those
// in a process looks through every one installed). Nothing when libjpeg
// cannot read a header there.
[[nodiscard]] std::optional<Header> readHeader(QIODevice &device);

// Reads the device from where it stands. `scaleNumerator` is M in M/8 (1…8).
[[nodiscard]] Result decode(QIODevice &device, int scaleNumerator, RowObserver *observer = nullptr,
                            const Limits &limits = {});

} // namespace JpegDecoder
