/*
 * Opens a file for adding, ends a last line left open, and then appends bytes through one
 * descriptor kept until destruction. System call failures come back as an Error carrying the errno
 * value and the path; open() must succeed before append() is called.
 */
#include "Services/Batch/ResultFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Error systemError(const QString &path, int number)
{
    return Error{QStringLiteral("ResultFile"), number,
                 QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(number)))};
}

// write() until every byte is out: a regular file takes all of it at once,
// unless the disk is full or a signal arrives in the middle.
bool writeAll(int fd, const char *data, qsizetype size, int *error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}
} // namespace

ResultFile::~ResultFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<Error> ResultFile::open(const QString &path)
{
    m_path = path;
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return systemError(path, errno);
    // From here on a failure leaves m_fd set for the destructor to close, so the returned error,
    // not isOpen(), tells whether open() succeeded.
    struct stat status = {};
    if (::fstat(m_fd, &status) != 0)
        return systemError(path, errno);
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode))
        return systemError(path, EINVAL);
    // Taken before a line break may be added below, so it tells how the file was found.
    m_wasEmpty = status.st_size == 0;
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        // The descriptor above only writes; the last byte is read through another.
        char last = '\n';
        // If the file cannot be read, `last` stays a line break and nothing is added.
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0) {
            if (::pread(reader, &last, 1, status.st_size - 1) != 1)
                last = '\n';
            ::close(reader);
        }
        if (last != '\n') {
            int error = 0;
            if (!writeAll(m_fd, "\n", 1, &error))
                return systemError(path, error);
        }
    }
    return std::nullopt;
}

std::optional<Error> ResultFile::append(const QByteArray &bytes)
{
    int error = 0;
    if (!writeAll(m_fd, bytes.constData(), bytes.size(), &error))
        return systemError(m_path, error);
    return std::nullopt;
}
