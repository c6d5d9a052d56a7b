#pragma once

#include <QQuickImageProvider>

class ThumbnailStore;

// Serves image://photos/<id> from the thumbnail store.
class PhotoThumbnailProvider final : public QQuickImageProvider
{
public:
    explicit PhotoThumbnailProvider(ThumbnailStore &store);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    ThumbnailStore &m_store;
};
