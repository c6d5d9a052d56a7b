#include "Views/Home/PhotoThumbnailProvider.h"

#include "Services/Image/ThumbnailStore.h"

PhotoThumbnailProvider::PhotoThumbnailProvider(ThumbnailStore &store)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_store(store)
{
}

QImage PhotoThumbnailProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage image = m_store.image(id);
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}
