/*
 * Serves stored pictures by id, shaped as the request asks. requestImage splits the id at the
 * question mark and loads the picture, then shaped scales it and rounds its corners. Scaling comes
 * first because the radius is a fraction of the final width. A null picture passes through
 * unshaped.
 */
#include "Views/Home/PhotoThumbnailProvider.h"

#include "Services/Image/ThumbnailStore.h"

#include <QPainter>
#include <algorithm>

QImage PhotoThumbnailProvider::rounded(const QImage &image, double radius)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; the fill makes the area outside the rounded corners
    // transparent.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The picture is the brush, so filling the rounded rectangle copies it with smooth edges.
    painter.setBrush(QBrush(image));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(image.size())), radius, radius);
    return out;
}

PhotoThumbnailProvider::PhotoThumbnailProvider(ThumbnailStore &store)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_store(store)
{
}

QImage PhotoThumbnailProvider::shaped(QImage image, QStringView query, const QSize &requestedSize)
{
    // Fills the requested size without cropping: 400x200 asked for as 100x100 becomes 200x100, and
    // a corner of 0.1 then means a radius of 20.
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QLatin1String cornerKey("corner=");
    if (!image.isNull() && query.startsWith(cornerKey)) {
        bool ok = false;
        const double fraction = query.mid(cornerKey.size()).toDouble(&ok);
        // A fraction that is unreadable, zero or negative leaves the corners square; one above 0.5
        // counts as half the width.
        if (ok && fraction > 0)
            image = rounded(image, std::min(fraction, 0.5) * image.width());
    }
    return image;
}

QImage PhotoThumbnailProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // "<id>?corner=<fraction of the width>": the picture with its corners rounded.
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    const QImage image = shaped(m_store.image(query < 0 ? id : id.left(query)),
                                query < 0 ? QStringView() : QStringView(id).mid(query + 1), requestedSize);
    if (size)
        *size = image.size();
    return image;
}
