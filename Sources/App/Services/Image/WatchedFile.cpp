#include "Services/Image/WatchedFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 chunkSize = 64 * 1024;
}

WatchedFile::WatchedFile(const QString &path)
    : QFile(path)
{
}

bool WatchedFile::openForReading()
{
    // Only regular files: a pipe would block the open, a device never ends.
    // O_NONBLOCK keeps the open itself from waiting for a pipe's writer.
    const QByteArray path = QFile::encodeName(fileName());
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxBytes) {
        ::close(fd);
        return false;
    }
    if (!open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    m_limit = info.st_size;
    m_filePos = 0;
    m_deadline = QDeadlineTimer(ReadDeadlineMs);
    return true;
}

qint64 WatchedFile::size() const
{
    return isOpen() ? m_limit : QFile::size();
}

void WatchedFile::resetWatch()
{
    m_shortRead = false;
    m_readAtEnd = false;
}

bool WatchedFile::seek(qint64 position)
{
    m_ahead.clear();
    m_aheadAt = 0;
    if (!QFile::seek(position))
        return false;
    m_filePos = position;
    return true;
}

// The file itself has been read further than the reader has got.
bool WatchedFile::atEnd() const
{
    return pos() >= size();
}

qint64 WatchedFile::readData(char *data, qint64 maxSize)
{
    if (m_deadline.hasExpired())
        return -1; // a file that reads this slowly is not a photo to wait for
    if (m_cancelled && m_cancelled->load(std::memory_order_relaxed))
        return -1;
    qint64 copied = 0;
    while (copied < maxSize) {
        if (m_aheadAt == m_ahead.size()) {
            const qint64 want = std::clamp<qint64>(m_limit - m_filePos, 0, chunkSize);
            m_ahead.resize(want);
            const qint64 got = want > 0 ? QFile::readData(m_ahead.data(), want) : 0;
            if (got > 0)
                m_filePos += got;
            m_ahead.resize(std::max<qint64>(got, 0));
            m_aheadAt = 0;
            if (got <= 0)
                break;
        }
        const qint64 n = std::min<qint64>(maxSize - copied, m_ahead.size() - m_aheadAt);
        std::memcpy(data + copied, m_ahead.constData() + m_aheadAt, size_t(n));
        m_aheadAt += n;
        copied += n;
    }
    if (maxSize > 0 && copied < maxSize) {
        m_shortRead = true;
        if (copied == 0)
            m_readAtEnd = true;
    }
    return copied;
}
