#include "Services/Image/StreamingScaler.h"

#include "Services/Image/ImageDownscaler.h"
#include "Services/Image/JpegEncoder.h"
#include "Services/Image/MemoryPages.h"

#include <QColorSpace>
#include <algorithm>
#include <new>
#include <system_error>

StreamingScaler::StreamingScaler(const QSize &target, int encodeQuality)
    : m_target(target)
    , m_quality(encodeQuality)
{
}

StreamingScaler::~StreamingScaler()
{
    // Only when the decoder never reported its end; it always does.
    if (m_worker.joinable()) {
        m_decoded.store(-1);
        m_decoded.notify_one();
        m_worker.join();
    }
}

bool StreamingScaler::started(QImage &image)
{
    if (!ImageDownscaler::RowScaler::takes(image, image.rect(), m_target) || image.size() == m_target)
        return false;
    m_scaler = std::make_unique<ImageDownscaler::RowScaler>(image, image.rect(), m_target);
    const QColorSpace space = image.colorSpace();
    const bool encodes = m_quality >= 0 && image.format() == QImage::Format_RGB32 &&
                         (!space.isValid() || space == QColorSpace(QColorSpace::SRgb));
    uchar *bits = image.bits();
    const size_t bytes = size_t(image.sizeInBytes());
    try {
        m_worker = std::thread([this, bits, bytes, encodes] { makeRows(bits, bytes, encodes); });
    } catch (const std::system_error &) {
        // No thread to be had: the caller scales after the decode instead.
        m_scaler.reset();
        return false;
    }
    return true;
}

void StreamingScaler::rowsDecoded(int count)
{
    // Sequentially consistent with the worker's store of m_wanted before it
    // reads m_decoded: either it sees this count or this sees what it wants.
    m_decoded.store(count);
    if (count >= m_wanted.load())
        m_decoded.notify_one();
}

void StreamingScaler::ended(bool decoded)
{
    if (!m_worker.joinable())
        return;
    if (!decoded) {
        m_decoded.store(-1);
        m_decoded.notify_one();
    }
    m_worker.join();
    m_complete = decoded && m_rowsMade;
    if (!m_complete)
        m_jpeg.clear();
}

QImage StreamingScaler::scaled(QImage &&decoded) const
{
    return ImageDownscaler::RowScaler::finished(std::move(decoded), m_target);
}

bool StreamingScaler::waitForRows(int count)
{
    int have = m_decoded.load();
    while (have >= 0 && have < count) {
        m_wanted.store(count);
        have = m_decoded.load();
        if (have < 0 || have >= count)
            break;
        m_decoded.wait(have);
        have = m_decoded.load();
    }
    return have >= count;
}

void StreamingScaler::makeRows(uchar *bits, size_t bytes, bool encodes)
{
    // Mapping in the buffer's pages (3-4 ms for the 12 MB of a 48 MP photo at
    // 2/8) and setting up the encoder (1-3 ms) are done here, while the first
    // rows decode, not before them. The decoder writes its first rows into
    // pages not yet mapped in at the same time; either way each page is
    // mapped in once, and what was written stays.
    MemoryPages::mapInWritable(bits, bytes);
    if (encodes) {
        try {
            m_writer = std::make_unique<JpegEncoder::RowWriter>(m_target, m_quality);
        } catch (const std::bad_alloc &) {
            // Nothing written here; the caller encodes after the decode.
        }
    }
    // The worker outpaces the decoder. Woken for every row it would sleep and
    // wake once per row, a system call each on the decoder's side; it waits
    // instead until the rows for a batch of target rows are there.
    constexpr int Batch = 16;
    const int last = m_target.height() - 1;
    int have = 0;
    for (int y = 0; y < m_target.height(); ++y) {
        const int needed = m_scaler->sourceRowsFor(y);
        if (have < needed) {
            const int wanted = m_scaler->sourceRowsFor(std::min(y + Batch - 1, last));
            if (!waitForRows(wanted))
                return;
            have = wanted;
        }
        m_scaler->scaleRow(y);
        if (m_writer && !m_writer->write(m_scaler->row(y)))
            m_writer.reset();
    }
    if (m_writer)
        m_jpeg = m_writer->finish();
    m_rowsMade = true;
}
