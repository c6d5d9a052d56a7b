#pragma once

#include <QQuickImageProvider>

class ThumbnailStore;

// Serves image://photos/<id> from the thumbnail store, and
// image://photos/<id>?corner=<fraction> with the corners rounded to that
// fraction of the width (drawn into the picture: no mask layer per tile).
class PhotoThumbnailProvider final : public QQuickImageProvider
{
public:
    explicit PhotoThumbnailProvider(ThumbnailStore &store);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    [[nodiscard]] static QImage rounded(const QImage &image, double radius);

private:
    ThumbnailStore &m_store;
};
