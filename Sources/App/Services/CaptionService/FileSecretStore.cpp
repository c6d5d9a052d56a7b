/*
 * Reads, writes and removes one file per secret, doing the disk work inside the call and giving
 * only the answer later. Each operation first checks the name, then works on the path it gives in
 * the folder, and ends in answerLater on success and failure alike. A write goes through a
 * temporary file that replaces the old secret only when complete.
 */
#include "Services/CaptionService/FileSecretStore.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Names are ours ("service-key"); anything that could leave the folder is refused.
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    // Dots and slashes fail here, so neither a/b nor a name with an extension passes.
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One call may take only part: of 10 bytes with 4 taken, the next round starts at offset 4
        // with 6 left.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
} // namespace

FileSecretStore::FileSecretStore(QString folder, QObject *parent)
    : SecretStore(parent)
    , m_folder(std::move(folder))
{
}

QString FileSecretStore::pathOf(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

void FileSecretStore::answerLater(Completion completion, Answer answer)
{
    // Queued, so the completion runs from the event loop after the caller has returned. If this
    // object is destroyed first, it is not run at all.
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), answer] { completion(answer); }, Qt::QueuedConnection);
}

void FileSecretStore::read(const QString &name, Completion completion)
{
    if (!isPlainName(name))
        return answerLater(std::move(completion), Answer{false, {}, QStringLiteral("Not a secret's name")});
    QFile file(pathOf(name));
    // Nothing stored is a valid answer, told from a failure by ok with an empty value.
    if (!file.exists())
        return answerLater(std::move(completion), Answer{true, {}, {}});
    if (!file.open(QIODevice::ReadOnly))
        return answerLater(std::move(completion), Answer{false, {}, file.errorString()});
    answerLater(std::move(completion), Answer{true, QString::fromUtf8(file.read(64 * 1024)), {}});
}

void FileSecretStore::write(const QString &name, const QString &value, Completion completion)
{
    if (!isPlainName(name))
        return answerLater(std::move(completion), Answer{false, {}, QStringLiteral("Not a secret's name")});
    if (!QDir().mkpath(m_folder))
        return answerLater(std::move(completion), Answer{false, {}, QStringLiteral("Cannot create the folder")});
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);

    // Created 0600 from the start: the secret is never readable by others, not even briefly.
    const QByteArray target = QFile::encodeName(pathOf(name));
    // Cannot clash with another secret, as no valid name has a dot. A leftover is unlinked first,
    // since O_EXCL refuses an existing file.
    const QByteArray temporary = target + ".new";
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return answerLater(std::move(completion), Answer{false, {}, QString::fromLocal8Bit(std::strerror(errno))});
    // Flushed before the rename, so the contents are on their way to disk before the final name
    // points to them.
    const bool written = writeAll(fd, value.toUtf8()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporary.constData());
        return answerLater(std::move(completion), Answer{false, {}, error});
    }
    answerLater(std::move(completion), Answer{true, {}, {}});
}

void FileSecretStore::remove(const QString &name, Completion completion)
{
    if (!isPlainName(name))
        return answerLater(std::move(completion), Answer{false, {}, QStringLiteral("Not a secret's name")});
    QFile file(pathOf(name));
    // A file already gone counts as removed.
    if (file.exists() && !file.remove())
        return answerLater(std::move(completion), Answer{false, {}, file.errorString()});
    answerLater(std::move(completion), Answer{true, {}, {}});
}
