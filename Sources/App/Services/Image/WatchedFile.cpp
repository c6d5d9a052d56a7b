#include "Services/Image/WatchedFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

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
    if (!QFileInfo(fileName()).isFile())
        return false;
    return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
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
    return QFile::seek(position);
}

// The file itself has been read further than the reader has got.
bool WatchedFile::atEnd() const
{
    return pos() >= size();
}

qint64 WatchedFile::readData(char *data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize) {
        if (m_aheadAt == m_ahead.size()) {
            m_ahead.resize(chunkSize);
            const qint64 got = QFile::readData(m_ahead.data(), chunkSize);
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
