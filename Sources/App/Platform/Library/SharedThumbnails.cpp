/*
 * Finds, checks and writes PNG thumbnails in a cache folder shared with other programs. sourceOf()
 * takes a file's path, time and size; the path becomes a URI and its MD5 the PNG's name, while
 * time and size go into text chunks. find() and hasFailed() accept a PNG only when isValid()
 * matches those chunks with the source, and store() and storeFailure() build the PNG in memory and
 * pass it to writeAtomically(). The only member is the root path, which no method here changes.
 */
#include "Platform/Library/SharedThumbnails.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtEndian>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folder name under fail/, used by both storeFailure() and hasFailed(). It contains the version,
// so marks left by one version do not keep another from trying the file again.
const QByteArray Program = QByteArrayLiteral("quillora-" QT_STRINGIFY(QUILLORA_VERSION));

// The checksum PNG requires at the end of each chunk, computed a byte at a time through a table
// that is built once, on the first call.
quint32 crc32(const QByteArray &bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ uchar(byte)) & 0xff] ^ (crc >> 8);
    return ~crc;
}

QByteArray textChunk(const QByteArray &key, const QByteArray &value)
{
    const QByteArray typed = QByteArrayLiteral("tEXt") + key + '\0' + value;
    QByteArray chunk(4, '\0');
    // The length counts the key, the zero byte and the value but not the four type letters, while
    // the checksum covers those letters too. "Software" with "Quillora" gives 8 + 1 + 8 = 17.
    qToBigEndian<quint32>(quint32(typed.size() - 4), chunk.data());
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    return chunk + crc;
}

// A PNG of the picture with the keys as tEXt chunks right after its header.
// Qt's writer would put a value of 40 characters or more (any URI) into a
// compressed zTXt chunk, which GLib's check of a thumbnail does not read.
QByteArray pngWithText(const QImage &image, const QList<QPair<QByteArray, QByteArray>> &keys)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    // Signature (8) and the IHDR chunk (4 + 4 + 13 + 4).
    constexpr qsizetype AfterHeader = 8 + 25;
    // The first chunk's type follows the 8 signature bytes and its 4 length bytes, hence offset
    // 12. Without IHDR there, byte 33 might not be a chunk boundary and the text could not be
    // inserted.
    if (png.size() < AfterHeader || png.mid(12, 4) != "IHDR")
        return {};
    QByteArray text;
    for (const auto &[key, value] : keys)
        text += textChunk(key, value);
    return png.left(AfterHeader) + text + png.mid(AfterHeader);
}

// Folders the standard wants owner-only, from `base` down to each of `levels`;
// one that exists is left as it is.
bool makeFolders(const QString &base, const QStringList &levels)
{
    QString path = base;
    for (const QString &level : levels) {
        path = QDir(path).filePath(level);
        const QByteArray native = QFile::encodeName(path);
        // Creating first and accepting EEXIST lets two threads make the same folder at once.
        // EEXIST is also reported for a plain file of that name, so the next check insists on a
        // folder.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (!QFileInfo(path).isDir())
            return false;
    }
    return true;
}

} // namespace

SharedThumbnails::SharedThumbnails(QString root)
    : m_root(root.isEmpty() ? QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                                  .filePath(QStringLiteral("thumbnails"))
                            : std::move(root))
{
}

std::optional<SharedThumbnails::Source> SharedThumbnails::sourceOf(const QString &path)
{
    struct stat info{};
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // stat() follows links: for a link, the time and size are the target's while the path stays
    // the link's own. A missing file, a folder or a device gives nothing.
    if (::stat(QFile::encodeName(absolute).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Source{absolute, qint64(info.st_mtime), qint64(info.st_size)};
}

QByteArray SharedThumbnails::uriOf(const QString &absolutePath)
{
    static constexpr char Kept[] = "!$&'()*+,-./:=@_~";
    QByteArray uri = QByteArrayLiteral("file://");
    // Works on the encoded bytes, not on characters: a space becomes %20, and "é" in UTF-8 becomes
    // %C3%A9.
    for (const char c : QFile::encodeName(absolutePath)) {
        const uchar byte = uchar(c);
        // strchr() also finds the string's closing zero, so a zero byte has to be ruled out first.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                           || (byte != 0 && std::strchr(Kept, c) != nullptr);
        if (plain) {
            uri += c;
        } else {
            static constexpr char Hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0xf];
        }
    }
    return uri;
}

QString SharedThumbnails::fileNameOf(const QString &absolutePath)
{
    return QString::fromLatin1(QCryptographicHash::hash(uriOf(absolutePath), QCryptographicHash::Md5).toHex())
           + QStringLiteral(".png");
}

QString SharedThumbnails::pathIn(const char *folder, const QString &absolutePath) const
{
    return QDir(m_root).filePath(QLatin1String(folder) + QLatin1Char('/') + fileNameOf(absolutePath));
}

bool SharedThumbnails::isValid(const QImage &thumbnail, const Source &source) const
{
    if (thumbnail.isNull() || thumbnail.text(QStringLiteral("Thumb::URI")).toLatin1() != uriOf(source.path))
        return false;
    bool ok = false;
    // A missing or unreadable time parses as 0, which would match a file dated 1970 if `ok` were
    // not tested as well.
    if (thumbnail.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok) != source.mtime || !ok)
        return false;
    // Optional, but when it is there it must agree.
    const QString size = thumbnail.text(QStringLiteral("Thumb::Size"));
    return size.isEmpty() || size.toLongLong() == source.size;
}

// Goes from the smallest flavour up. For a shorter side of 256, "normal" is skipped; a 3:2 photo's
// "large" thumbnail is about 256 x 171 and too small, so "x-large" is read next. The last flavour
// is tried even when its size is below the request, since it may hold a photo at full size.
std::optional<QImage> SharedThumbnails::find(const Source &source, int shorterSide) const
{
    for (const Flavour &flavour : Flavours) {
        if (flavour.size < shorterSide && &flavour != &Flavours[std::size(Flavours) - 1])
            continue;
        QImageReader reader(pathIn(flavour.folder, source.path), "png");
        QImage thumbnail = reader.read();
        if (!isValid(thumbnail, source))
            continue;
        const QSize original(thumbnail.text(QStringLiteral("Thumb::Image::Width")).toInt(),
                             thumbnail.text(QStringLiteral("Thumb::Image::Height")).toInt());
        // A thumbnail as large as the photo is accepted however small, because no flavour could
        // show more. Without the width and height keys `original` is 0 x 0 and matches no valid
        // thumbnail.
        if (std::min(thumbnail.width(), thumbnail.height()) >= shorterSide || thumbnail.size() == original)
            return thumbnail;
    }
    return std::nullopt;
}

const SharedThumbnails::Flavour &SharedThumbnails::flavourFor(const QSize &size, int shorterSide)
{
    // Flavour sizes limit the longer side, so the shorter side wanted is scaled by the aspect. A
    // 4000 x 3000 photo at 200 needs 266.7, past "large" (256), and gets "x-large". Half a pixel
    // is allowed for rounding, and an empty size counts as square.
    const double aspect = size.isEmpty() ? 1.0
                                         : double(std::max(size.width(), size.height()))
                                               / std::min(size.width(), size.height());
    for (const Flavour &flavour : Flavours) {
        if (flavour.size >= shorterSide * aspect - 0.5)
            return flavour;
    }
    return Flavours[std::size(Flavours) - 1];
}

bool SharedThumbnails::store(const Source &source, const QImage &thumbnail, const char *folder,
                             const QSize &originalSize) const
{
    // isValid() and find() read these keys back, so a key renamed here must be renamed there, or
    // stored thumbnails stop matching.
    const QByteArray png =
        pngWithText(thumbnail.convertToFormat(thumbnail.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888),
                    {{"Thumb::URI", uriOf(source.path)},
                     {"Thumb::MTime", QByteArray::number(source.mtime)},
                     {"Thumb::Size", QByteArray::number(source.size)},
                     {"Thumb::Image::Width", QByteArray::number(originalSize.width())},
                     {"Thumb::Image::Height", QByteArray::number(originalSize.height())},
                     {"Software", "Quillora"}});
    if (png.isEmpty())
        return false;
    return writeAtomically({QLatin1String(folder)}, fileNameOf(source.path), png);
}

bool SharedThumbnails::storeFailure(const Source &source) const
{
    // The pixel carries no meaning; the keys do. Once the file's modification time changes, the
    // mark no longer matches and hasFailed() returns false.
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    const QByteArray png = pngWithText(mark, {{"Thumb::URI", uriOf(source.path)},
                                              {"Thumb::MTime", QByteArray::number(source.mtime)},
                                              {"Software", "Quillora"}});
    if (png.isEmpty())
        return false;
    return writeAtomically({QStringLiteral("fail"), QString::fromLatin1(Program)}, fileNameOf(source.path), png);
}

bool SharedThumbnails::hasFailed(const Source &source) const
{
    QImageReader reader(QDir(m_root).filePath(QStringLiteral("fail/") + QString::fromLatin1(Program) + QLatin1Char('/')
                                               + fileNameOf(source.path)),
                        "png");
    // With no mark on disk, read() returns a null image, which isValid() rejects.
    return isValid(reader.read(), source);
}

bool SharedThumbnails::writeAtomically(const QStringList &folders, const QString &name, const QByteArray &bytes) const
{
    // The cache's own parent (~/.cache) may be missing on a fresh account.
    const QFileInfo root(m_root);
    const QString parent = root.absolutePath();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    // The root's own name is the first level, so a newly made cache root is owner-only too.
    if (!makeFolders(parent, QStringList{root.fileName()} + folders))
        return false;
    const QString final = QDir(m_root).filePath(folders.join(QLatin1Char('/')) + QLatin1Char('/') + name);
    // The random suffix and O_EXCL keep two writers of one thumbnail out of each other's temporary
    // file. It lies in the final folder because rename() cannot cross file systems.
    const QString temporary = final + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray native = QFile::encodeName(temporary);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted write is retried, and a short one continues from `written`.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const bool closed = ::close(fd) == 0;
    // Renaming comes last, so readers see the old file or the complete new one. close() counts
    // too, as some file systems report a failed write only there.
    if (written != bytes.size() || !closed
        || ::rename(native.constData(), QFile::encodeName(final).constData()) != 0) {
        ::unlink(native.constData());
        return false;
    }
    return true;
}
