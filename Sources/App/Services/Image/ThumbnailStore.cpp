/*
 * Each method holds the same mutex for its whole body, so calls from different threads take turns;
 * an unknown id gives a null image.
 */
#include "Services/Image/ThumbnailStore.h"

void ThumbnailStore::insert(const QString &id, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    m_images.insert(id, image);
}

void ThumbnailStore::remove(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    m_images.remove(id);
}

QImage ThumbnailStore::image(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    return m_images.value(id);
}

int ThumbnailStore::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_images.size());
}
