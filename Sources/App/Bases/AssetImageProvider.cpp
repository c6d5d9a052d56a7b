#include "Bases/AssetImageProvider.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <cmath>

AssetImageProvider::AssetImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QSize natural;
    QImage image = render(id, requestedSize, &natural);
    if (size)
        *size = natural;
    return image;
}

QImage AssetImageProvider::render(const QString &id, const QSize &requestedSize, QSize *naturalSize)
{
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    const QString name = id.left(query);
    const bool crop = query >= 0 && QStringView(id).mid(query + 1) == QLatin1String("crop");
    // A bare asset name only: nothing in it can reach outside the app's pictures.
    static const QRegularExpression assetName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!assetName.match(name).hasMatch())
        return QImage();
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    if (!QFile::exists(path))
        return QImage();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QImage();
    const QSize natural = renderer.defaultSize();
    if (naturalSize)
        *naturalSize = natural;
    if (natural.isEmpty())
        return QImage();

    // As Qt Quick sizes a scalable picture for a sourceSize: a side left out
    // (0) follows the other; with both, the proportions are kept.
    QSize target = natural;
    const int w = requestedSize.width();
    const int h = requestedSize.height();
    if (w > 0 || h > 0) {
        const double sx = w > 0 ? double(w) / natural.width() : 0;
        const double sy = h > 0 ? double(h) / natural.height() : 0;
        double scale = 0;
        if (w > 0 && h > 0)
            scale = crop ? std::max(sx, sy) : std::min(sx, sy);
        else
            scale = w > 0 ? sx : sy;
        target = QSize(std::max(1, int(std::lround(natural.width() * scale))),
                       std::max(1, int(std::lround(natural.height() * scale))));
    }
    // Bounded like any decoded picture: a stray huge sourceSize draws nothing.
    if (qint64(target.width()) * target.height() > qint64(8192) * 8192)
        return QImage();

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    painter.end();
    return image;
}
