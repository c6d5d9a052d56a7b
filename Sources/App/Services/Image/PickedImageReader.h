#pragma once

#include "Services/Image/DecodeBudget.h"
#include "Services/Image/WatchedFile.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <QImageIOHandler>
#include <QImageReader>
#include <optional>

// Reads one picked picture file. The header gives the size as the picture is
// meant to be seen (EXIF orientation applied); read() then decodes it straight
// to a smaller size where the format can (JPEG: libjpeg's DCT scaling, through
// JpegDecoder's fast path when the photo is scaled down), so a large photo is
// never held at full size. Anything that does not decode
// completely - not a picture, cut short, larger than any camera makes, over
// Qt's allocation limit where a format has no scaled decoding - reads as
// nothing. A reader reads once.
//
// Every read holds what its header says the decode will take from a
// DecodeBudget while it runs, and one that would take more than the whole
// budget is refused before anything is decoded (refusal() says so).
class PickedImageReader
{
public:
    explicit PickedImageReader(const QString &path);
    PickedImageReader(const PickedImageReader &) = delete;
    PickedImageReader &operator=(const PickedImageReader &) = delete;

    [[nodiscard]] bool isReadable() const { return m_readable; }
    // Width and height as seen, i.e. after the orientation.
    [[nodiscard]] QSize size() const { return m_size; }
    // The picture upright at `target`, which is at most size() on each side.
    [[nodiscard]] std::optional<QImage> read(const QSize &target, const DecodeConditions &conditions = {});

    struct Encoded
    {
        QImage image;    // as read() gives it
        QByteArray jpeg; // JpegEncoder::encode(image, quality), or empty
    };
    // As read(), and the picture's JPEG at `quality` when it could be written
    // while decoding: a JPEG scaled down that needs no turn and no colour
    // conversion. Otherwise the JPEG is empty and the caller encodes.
    [[nodiscard]] std::optional<Encoded> readAndEncode(const QSize &target, int quality,
                                                      const DecodeConditions &conditions = {});

    // The most a read at `target` holds at once, from the header: the decoded
    // picture and the decoder's buffers (with a progressive JPEG's
    // coefficients), the scaled copy and the JPEG written from it. Qt's
    // handlers are taken to decode at full size.
    [[nodiscard]] qint64 peakBytes(const QSize &target) const;
    // A JPEG's EXIF thumbnail as stored (see upright()), or empty.
    [[nodiscard]] QByteArray exifThumbnail() const { return m_exifThumbnail; }
    // A picture stored as the file stores its photo, turned as the photo is meant to be seen.
    [[nodiscard]] QImage upright(QImage stored) const;

    // What the user reads when the last read was refused for its size
    // (DecodeBudget::refusalMessage); empty otherwise.
    [[nodiscard]] QString refusal() const { return m_refusal; }

private:
    // What to ask the decoder for; `direct` when it decodes to exactly that size
    // by itself, with no smoothing pass of its own.
    struct DecodeRequest
    {
        QSize size;
        bool direct = false;
        int scaleNumerator = 8; // JPEG: M in libjpeg's M/8 scaling, when direct
    };
    [[nodiscard]] DecodeRequest decodeRequest(const QSize &storedTarget) const;
    [[nodiscard]] bool endedTooSoon() const;
    [[nodiscard]] qint64 decoderBytes(const QSize &target) const;
    [[nodiscard]] int qtBytesPerPixel() const;
    [[nodiscard]] qint64 qtPictureBytes(const QSize &target) const;
    [[nodiscard]] std::optional<Encoded> decode(const QSize &target, int quality, qint64 coefficientLimit,
                                                const std::atomic<bool> *cancelled);
    // "progressive", "JPEG", "PNG", …: what the refusal calls the photo.
    [[nodiscard]] QString kind() const;
    // Qt's reader on the file from where it stands; for a JPEG only when
    // libjpeg's own path cannot decode it.
    void setUpQtReader();

    QString m_path;
    WatchedFile m_file;
    QImageReader m_reader;
    QByteArray m_format;
    QByteArray m_leading; // the file's first bytes
    QSize m_storedSize; // as stored in the file, before the orientation
    QSize m_size;
    bool m_multipleScans = false;  // JPEG: progressive, or a scan per component
    qint64 m_coefficientBytes = 0; // JPEG: what libjpeg keeps of such a file
    QString m_refusal;
    QByteArray m_exifThumbnail;
    bool m_tooLarge = false; // the decoder stopped at the coefficient limit
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
    bool m_readable = false;
    bool m_qtReaderSetUp = false;
};
