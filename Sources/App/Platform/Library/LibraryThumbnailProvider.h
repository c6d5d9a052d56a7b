#pragma once

#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <atomic>

// Thumbnails for the photo library sheet ("image://library/<ms>/<bytes>/<path>",
// see PhotoLibraryModel::thumbnailSource). Made on worker threads: scaled
// decode, upright, the centred square. Each is kept as a small JPEG in the
// cache folder under a name made of the path, size and date, so a photo is
// decoded once and an edited one again. Requests for cells scrolled away are
// cancelled before they decode.
class LibraryThumbnailProvider : public QQuickAsyncImageProvider
{
public:
    explicit LibraryThumbnailProvider(QString cacheFolder);
    ~LibraryThumbnailProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The thumbnail for one id, at most `requested` when that is valid; a
    // null image when the file is not a picture that reads completely.
    // `cancelled` is looked at before the expensive steps.
    [[nodiscard]] static QImage thumbnail(const QString &id, const QSize &requested, const QString &cacheFolder,
                                          const std::atomic<bool> *cancelled = nullptr);
    // The cache file for an id.
    [[nodiscard]] static QString cachePath(const QString &cacheFolder, const QString &id);

private:
    QString m_cacheFolder;
    QThreadPool m_pool;
};
