#include "Platform/Library/LibraryThumbnailProvider.h"

#include "Services/Image/PhotoThumbnail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QRunnable>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

namespace {
// The path is the id after its second slash.
QString pathOf(const QString &id)
{
    const qsizetype first = id.indexOf(QLatin1Char('/'));
    const qsizetype second = first < 0 ? -1 : id.indexOf(QLatin1Char('/'), first + 1);
    return second < 0 ? QString() : QUrl::fromPercentEncoding(id.mid(second + 1).toUtf8());
}

QImage fitted(QImage image, const QSize &requested)
{
    if (image.isNull() || !requested.isValid() || requested.isEmpty())
        return image;
    if (image.width() <= requested.width() && image.height() <= requested.height())
        return image;
    return image.scaled(requested, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

class ThumbnailResponse final : public QQuickImageResponse, public QRunnable
{
public:
    ThumbnailResponse(QString id, QSize requested, QString cacheFolder)
        : m_id(std::move(id))
        , m_requested(requested)
        , m_cacheFolder(std::move(cacheFolder))
    {
        setAutoDelete(false); // the image provider machinery deletes the response
    }

    void run() override
    {
        if (!m_cancelled)
            m_image = LibraryThumbnailProvider::thumbnail(m_id, m_requested, m_cacheFolder, &m_cancelled);
        Q_EMIT finished();
    }

    void cancel() override { m_cancelled = true; }
    QString errorString() const override
    {
        return m_image.isNull() && !m_cancelled ? QStringLiteral("Not a readable picture") : QString();
    }
    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

private:
    QString m_id;
    QSize m_requested;
    QString m_cacheFolder;
    QImage m_image;
    std::atomic<bool> m_cancelled{false};
};
} // namespace

LibraryThumbnailProvider::LibraryThumbnailProvider(QString cacheFolder)
    : m_cacheFolder(std::move(cacheFolder))
{
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

LibraryThumbnailProvider::~LibraryThumbnailProvider()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QQuickImageResponse *LibraryThumbnailProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new ThumbnailResponse(id, requestedSize, m_cacheFolder);
    m_pool.start(response);
    return response;
}

QString LibraryThumbnailProvider::cachePath(const QString &cacheFolder, const QString &id)
{
    const QByteArray key = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(cacheFolder).filePath(QString::fromLatin1(key) + QStringLiteral(".jpg"));
}

QImage LibraryThumbnailProvider::thumbnail(const QString &id, const QSize &requested, const QString &cacheFolder,
                                           const std::atomic<bool> *cancelled)
{
    const QString path = pathOf(id);
    if (path.isEmpty())
        return {};
    const QString cached = cacheFolder.isEmpty() ? QString() : cachePath(cacheFolder, id);
    if (!cached.isEmpty()) {
        QImageReader reader(cached, "jpeg");
        QImage image = reader.read();
        if (!image.isNull())
            return fitted(std::move(image), requested);
    }
    if (cancelled && *cancelled)
        return {};
    const std::optional<QImage> made = PhotoThumbnail::fromFile(path);
    if (!made)
        return {};
    if (!cached.isEmpty() && QDir().mkpath(cacheFolder)) {
        QSaveFile file(cached);
        if (file.open(QIODevice::WriteOnly)) {
            QImageWriter writer(&file, "jpeg");
            writer.setQuality(85);
            if (writer.write(made->convertToFormat(QImage::Format_RGB32)))
                file.commit();
        }
    }
    return fitted(*made, requested);
}
