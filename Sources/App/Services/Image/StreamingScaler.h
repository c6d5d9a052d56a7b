#pragma once

#include "Services/Image/JpegDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <atomic>
#include <memory>
#include <thread>

namespace ImageDownscaler {
class RowScaler;
}
namespace JpegEncoder {
class RowWriter;
}

// Scales a picture down while it is still being decoded. A second thread makes
// each target row as soon as the decoder has the source rows it covers and,
// when asked, writes it into a JPEG at once, so on two cores scaling and
// encoding end a few rows after the decode does. The rows and the file are
// the ones ImageDownscaler::downscaled() and JpegEncoder::encode() give.
class StreamingScaler final : public JpegDecoder::RowObserver
{
public:
    // `encodeQuality` below 0: no JPEG. The JPEG is only written for a picture
    // whose colour space needs no conversion to sRGB (none, or sRGB itself).
    StreamingScaler(const QSize &target, int encodeQuality);
    ~StreamingScaler() override;
    StreamingScaler(const StreamingScaler &) = delete;
    StreamingScaler &operator=(const StreamingScaler &) = delete;

    // Maps the picture's pages in on the worker, when there is one.
    bool started(QImage &image) override;
    void rowsDecoded(int count) override;
    void ended(bool decoded) override;

    // Every target row was made (the decode succeeded and the picture was one
    // the scaler takes). Otherwise the decoded picture is as the decoder left it.
    [[nodiscard]] bool isComplete() const { return m_complete; }
    // Once complete: the scaled picture, over the decoded one's buffer.
    [[nodiscard]] QImage scaled(QImage &&decoded) const;
    // Once complete: the JPEG, when one was asked for and written.
    [[nodiscard]] QByteArray takeJpeg() { return std::move(m_jpeg); }

private:
    void makeRows(uchar *bits, size_t bytes, bool encodes);
    [[nodiscard]] bool waitForRows(int count);

    QSize m_target;
    int m_quality = -1;
    std::unique_ptr<ImageDownscaler::RowScaler> m_scaler;
    std::unique_ptr<JpegEncoder::RowWriter> m_writer; // the worker's own
    std::thread m_worker;
    // Rows the decoder has finished; -1 once the decode failed.
    std::atomic<int> m_decoded{0};
    // The count the worker waits for, so the decoder wakes it only then.
    std::atomic<int> m_wanted{0};
    bool m_rowsMade = false; // by the worker, read after joining it
    bool m_complete = false;
    QByteArray m_jpeg;
};
