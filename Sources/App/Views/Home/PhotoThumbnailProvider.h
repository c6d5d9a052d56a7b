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
    // A stored picture as a request asks for it: scaled to the requested size
    // (filling it), its corners rounded when the query says "corner=<fraction>".
    [[nodiscard]] static QImage shaped(QImage image, QStringView query, const QSize &requestedSize);

private:
    ThumbnailStore &m_store;
};
