#include "Services/Image/PickedImageReader.h"

#include "Services/Image/DecodeBudget.h"
#include "Services/Image/ImageDownscaler.h"
#include "Services/Image/JpegDecoder.h"
#include "Services/Image/PopulatedImage.h"
#include "Services/Image/QuarterTurn.h"
#include "Services/Image/StreamingScaler.h"

#include <QColorSpace>
#include <algorithm>
#include <cmath>

namespace {

// No camera comes near this (2^28 pixels, 16384 x 16384); a file that claims
// more is a decompression bomb. Scaled decoding would otherwise let it past
// Qt's allocation limit, which only sees the reduced size.
constexpr qint64 maxSourcePixels = qint64(1) << 28;

bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// The M in libjpeg's M/8 scaling that Qt's JPEG handler picks for a requested size.
int jpegScaleNumerator(const QSize &stored, const QSize &requested)
{
    const double factor =
        std::min(double(stored.width()) / requested.width(), double(stored.height()) / requested.height());
    return std::clamp(int(std::ceil(8 / factor)), 1, 8);
}

// The orientation is applied after scaling, to the small image: Qt's own
// autoTransform would turn the decoded picture first, a full extra copy of it.
QImage oriented(QImage image, QImageIOHandler::Transformations transformation)
{
    const QColorSpace colorSpace = image.colorSpace();
    const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip)
        image = std::move(image).mirrored(mirror, flip);
    if (turnsSideways(transformation))
        image = QuarterTurn::clockwise(image);
    if (!image.isNull() && image.colorSpace() != colorSpace)
        image.setColorSpace(colorSpace);
    return image;
}

// What Qt's JPEG handler makes of an EXIF orientation.
QImageIOHandler::Transformations fromExif(int orientation)
{
    switch (orientation) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
    }
}

} // namespace

PickedImageReader::PickedImageReader(const QString &path)
    : m_path(path)
    , m_file(path)
{
    if (!m_file.openForReading())
        return;
    // A JPEG says so in its first bytes, and libjpeg reads its header: Qt's
    // image plugins are set up only if it has to be decoded by Qt's handler
    // (their first use in a process looks through every plugin installed,
    // 3-4 ms, twenty times libjpeg's header read).
    // The first bytes: a PNG's header (interlacing at 28), a WebP's first chunk.
    m_leading = m_file.peek(32);
    if (m_leading.startsWith(QByteArrayView("\xff\xd8\xff", 3))) {
        const std::optional<JpegDecoder::Header> header = JpegDecoder::readHeader(m_file);
        if (!header)
            return;
        m_format = "jpeg";
        m_storedSize = header->size;
        m_transformation = fromExif(header->exifOrientation);
        m_multipleScans = header->multipleScans;
        m_coefficientBytes = header->coefficientBytes;
        m_exifThumbnail = header->exifThumbnail;
    } else {
        setUpQtReader();
        if (!m_reader.canRead())
            return;
        m_format = m_reader.format();
        m_storedSize = m_reader.size();
        m_transformation = m_reader.transformation();
    }
    if (m_storedSize.isEmpty() || qint64(m_storedSize.width()) * m_storedSize.height() > maxSourcePixels)
        return;
    m_size = turnsSideways(m_transformation) ? m_storedSize.transposed() : m_storedSize;
    m_readable = true;
}

QImage PickedImageReader::upright(QImage stored) const
{
    return oriented(std::move(stored), m_transformation);
}

std::optional<QImage> PickedImageReader::read(const QSize &target, const DecodeConditions &conditions)
{
    std::optional<Encoded> read = readAndEncode(target, -1, conditions);
    if (!read)
        return std::nullopt;
    return std::move(read->image);
}

qint64 PickedImageReader::peakBytes(const QSize &target) const
{
    return decoderBytes(target) + 2 * qint64(target.width()) * target.height() * 4;
}

int PickedImageReader::qtBytesPerPixel() const
{
    return std::max(32, int(QImage::toPixelFormat(m_reader.imageFormat()).bitsPerPixel())) / 8;
}

qint64 PickedImageReader::qtPictureBytes(const QSize &target) const
{
    const QSize storedTarget = turnsSideways(m_transformation) ? target.transposed() : target;
    const QSize size = decodeRequest(storedTarget).size;
    return qint64(size.width()) * size.height() * qtBytesPerPixel();
}

// Qt's handlers for a PNG without interlacing and a plain lossy WebP decode
// row by row into the scaled picture. The others are taken to hold the whole
// picture while they decode, whatever they scale to: some do (interlaced PNG,
// lossless WebP, HEIF), and nothing in the file says otherwise.
qint64 PickedImageReader::decoderBytes(const QSize &target) const
{
    if (m_format != "jpeg") {
        const QSize storedTarget = turnsSideways(m_transformation) ? target.transposed() : target;
        const QSize request = decodeRequest(storedTarget).size;
        const bool rowByRow = (m_format == "png" && m_leading.size() > 28 && m_leading.at(28) == 0)
                              || (m_format == "webp" && m_leading.mid(12, 4) == "VP8 ");
        const QSize held = rowByRow ? request : m_storedSize;
        return (qint64(held.width()) * held.height() + m_storedSize.width()) * qtBytesPerPixel();
    }
    const QSize storedTarget = turnsSideways(m_transformation) ? target.transposed() : target;
    const DecodeRequest request = decodeRequest(storedTarget);
    const qint64 decoded = qint64(request.size.width()) * request.size.height() * 4;
    // libjpeg's row buffers: a few rows of each component at the output width.
    const qint64 lines = (qint64(1) << 20) + qint64(request.size.width()) * 128;
    // Qt's handler smooths into a copy of its own when libjpeg alone does not
    // give the size asked for.
    const qint64 copies = request.direct ? 1 : 2;
    return m_coefficientBytes + lines + decoded * copies;
}

QString PickedImageReader::kind() const
{
    if (m_format == "jpeg")
        return m_multipleScans ? QStringLiteral("progressive") : QStringLiteral("JPEG");
    if (m_format == "webp")
        return QStringLiteral("WebP");
    if (m_format == "heic" || m_format == "heif")
        return QStringLiteral("HEIF");
    return QString::fromLatin1(m_format).toUpper();
}

std::optional<PickedImageReader::Encoded> PickedImageReader::readAndEncode(const QSize &target, int quality,
                                                                        const DecodeConditions &conditions)
{
    m_refusal.clear();
    if (!m_readable || target.isEmpty() || target.width() > m_size.width() ||
        target.height() > m_size.height())
        return std::nullopt;
    DecodeBudget &budget = conditions.budget ? *conditions.budget : DecodeBudget::shared();
    // Qt's handlers stop at their own allocation limit for the picture they
    // make: past it, the photo is as much too large as past the budget.
    const qint64 qtLimit = qint64(QImageReader::allocationLimit()) << 20;
    const bool pastQtLimit = m_format != "jpeg" && qtLimit > 0 && qtPictureBytes(target) > qtLimit;
    DecodeBudget::Grant grant =
        pastQtLimit ? DecodeBudget::Grant{} : budget.reserve(peakBytes(target), conditions.cancelled);
    if (!grant.reservation) {
        if (grant.refusal == DecodeBudget::Refusal::tooLarge)
            m_refusal = DecodeBudget::refusalMessage(kind(), m_size);
        return std::nullopt;
    }
    std::optional<Encoded> read = decode(target, quality, grant.reservation->bytes(), conditions.cancelled);
    if (!read && m_tooLarge)
        m_refusal = DecodeBudget::refusalMessage(kind(), m_size);
    return read;
}

std::optional<PickedImageReader::Encoded> PickedImageReader::decode(const QSize &target, int quality,
                                                                 qint64 coefficientLimit,
                                                                 const std::atomic<bool> *cancelled)
{
    m_tooLarge = false;
    m_file.setCancelFlag(cancelled);
    const QSize storedTarget = turnsSideways(m_transformation) ? target.transposed() : target;
    const DecodeRequest request = decodeRequest(storedTarget);
    QImage image;
    QByteArray jpeg;
    // A JPEG scaled down goes through libjpeg-turbo's fast path, on a file of
    // its own (the fallback below reads this one from the top), and is scaled the
    // rest of the way (and encoded, when that is the last step) on a second
    // thread as its rows come. One in a colour model that path does not take
    // falls back to Qt's handler.
    if (request.direct && request.scaleNumerator < 8) {
        WatchedFile file(m_path);
        if (!file.openForReading())
            return std::nullopt;
        file.setCancelFlag(cancelled);
        const bool upright = m_transformation == QImageIOHandler::TransformationNone;
        StreamingScaler scaler(storedTarget, upright ? quality : -1);
        JpegDecoder::Result decoded =
            JpegDecoder::decode(file, request.scaleNumerator, &scaler, {coefficientLimit, cancelled});
        if (decoded.outcome == JpegDecoder::Outcome::tooLarge)
            m_tooLarge = true;
        if (decoded.outcome == JpegDecoder::Outcome::failed || decoded.outcome == JpegDecoder::Outcome::tooLarge)
            return std::nullopt;
        if (decoded.outcome == JpegDecoder::Outcome::decoded) {
            if (decoded.image.size() != request.size)
                return std::nullopt;
            if (scaler.isComplete()) {
                image = scaler.scaled(std::move(decoded.image));
                jpeg = scaler.takeJpeg();
            } else {
                image = std::move(decoded.image);
            }
        }
    }
    if (image.isNull()) {
        if (!m_qtReaderSetUp) {
            // From the top of the file, which the header read has moved past.
            if (!m_file.seek(0))
                return std::nullopt;
            setUpQtReader();
        }
        if (request.size != m_storedSize)
            m_reader.setScaledSize(request.size);
        if (request.direct)
            image = PopulatedImage::allocate(request.size, m_reader.imageFormat());
        m_file.resetWatch();
        if (!m_reader.read(&image) || image.isNull() || endedTooSoon())
            return std::nullopt;
    }

    if (image.size() != storedTarget) {
        const QRect decoded = image.rect();
        if (decoded.width() >= storedTarget.width() && decoded.height() >= storedTarget.height())
            image = ImageDownscaler::downscaled(std::move(image), decoded, storedTarget);
        else // a decoder that went below the size asked for; not expected from Qt's own
            image = image.scaled(storedTarget, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            return std::nullopt;
    }
    QImage upright = oriented(std::move(image), m_transformation);
    if (upright.isNull())
        return std::nullopt;
    return Encoded{std::move(upright), std::move(jpeg)};
}

void PickedImageReader::setUpQtReader()
{
    m_reader.setDevice(&m_file);
    m_reader.setAutoTransform(false);
    if (m_format == "jpeg") {
        // Named, it goes straight to Qt's JPEG handler; left to be recognised,
        // Qt would load every image plugin it has to ask each one.
        m_reader.setFormat("jpeg");
        m_reader.setAutoDetectImageFormat(false);
    }
    m_qtReaderSetUp = true;
}

// For JPEG, ask for exactly what libjpeg's M/8 scaling gives: the handler then
// skips its own smoothing pass (and the copy it makes), and the last step is
// done in place by ImageDownscaler. That works only when the M/8 size is whole
// on both sides and maps back to the same M; otherwise the handler smooths to
// the target itself.
PickedImageReader::DecodeRequest PickedImageReader::decodeRequest(const QSize &storedTarget) const
{
    const bool isJpeg = m_format == "jpeg";
    // Qt's JPEG handler scales; for other formats, ask the handler set up for the file.
    if (storedTarget == m_storedSize || (!isJpeg && !m_reader.supportsOption(QImageIOHandler::ScaledSize)))
        return {m_storedSize, isJpeg, 8};
    if (!isJpeg)
        return {storedTarget, false, 8};
    const int m = jpegScaleNumerator(m_storedSize, storedTarget);
    if ((m_storedSize.width() * m) % 8 != 0 || (m_storedSize.height() * m) % 8 != 0)
        return {storedTarget, false, 8};
    const QSize scaled(m_storedSize.width() * m / 8, m_storedSize.height() * m / 8);
    if (jpegScaleNumerator(m_storedSize, scaled) != m)
        return {storedTarget, false, 8};
    return {scaled, true, m};
}

bool PickedImageReader::endedTooSoon() const
{
    // libjpeg pads a file that ends too soon with an end-of-image marker, and
    // Qt's GIF reader hands out a partial frame at the end of the file: either
    // asked for more at the very end, which a complete picture never does.
    if (m_format == "jpeg" || m_format == "gif")
        return m_file.hadReadAtEnd();
    // Qt's BMP reader stops at the first short row and keeps the rows before it.
    if (m_format == "bmp")
        return m_file.hadShortRead();
    // The other decoders fail on their own.
    return false;
}
