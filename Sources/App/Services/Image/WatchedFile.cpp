#include "Services/Image/WatchedFile.h"

WatchedFile::WatchedFile(const QString &path)
    : QFile(path)
{
}

bool WatchedFile::openForReading()
{
    return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void WatchedFile::resetWatch()
{
    m_shortRead = false;
    m_readAtEnd = false;
}

qint64 WatchedFile::readData(char *data, qint64 maxSize)
{
    const qint64 got = QFile::readData(data, maxSize);
    if (maxSize > 0 && got >= 0 && got < maxSize) {
        m_shortRead = true;
        if (got == 0)
            m_readAtEnd = true;
    }
    return got;
}
