#include "Bases/AssetImageProvider.h"

#include "Services/Image/PopulatedImage.h"

#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QWaitCondition>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// The one picture drawn ahead, between the worker that draws it and the
// request that takes it.
struct PictureAhead
{
    QMutex mutex;
    QWaitCondition drawn;
    QString id;
    QSize requestedSize;
    bool pending = false; // a picture is ahead, drawn or being drawn
    bool done = false;
    QImage image;
    QSize naturalSize;
    int taken = 0;
};

PictureAhead &pictureAhead()
{
    static PictureAhead ahead;
    return ahead;
}

// The picture drawn ahead for this request, waiting for the worker if need
// be; nothing when none was drawn for it (one for the same id is dropped).
std::optional<QImage> takeAhead(const QString &id, const QSize &requestedSize, QSize *naturalSize)
{
    PictureAhead &ahead = pictureAhead();
    QMutexLocker lock(&ahead.mutex);
    if (!ahead.pending || ahead.id != id)
        return std::nullopt;
    while (!ahead.done)
        ahead.drawn.wait(&ahead.mutex);
    ahead.pending = false;
    QImage image = std::exchange(ahead.image, QImage());
    if (ahead.requestedSize != requestedSize)
        return std::nullopt;
    ++ahead.taken;
    if (naturalSize)
        *naturalSize = ahead.naturalSize;
    return image;
}

} // namespace

AssetImageProvider::AssetImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QSize natural;
    std::optional<QImage> ahead = takeAhead(id, requestedSize, &natural);
    QImage image = ahead ? std::move(*ahead) : render(id, requestedSize, &natural);
    if (size)
        *size = natural;
    return image;
}

void AssetImageProvider::drawAhead(const QString &id, const QSize &requestedSize)
{
    PictureAhead &ahead = pictureAhead();
    {
        QMutexLocker lock(&ahead.mutex);
        if (ahead.pending)
            return;
        ahead.id = id;
        ahead.requestedSize = requestedSize;
        ahead.pending = true;
        ahead.done = false;
    }
    QThreadPool::globalInstance()->start([id, requestedSize] {
        QSize natural;
        QImage image = render(id, requestedSize, &natural);
        PictureAhead &ahead = pictureAhead();
        QMutexLocker lock(&ahead.mutex);
        ahead.image = std::move(image);
        ahead.naturalSize = natural;
        ahead.done = true;
        ahead.drawn.wakeAll();
    });
}

int AssetImageProvider::picturesTakenAhead()
{
    PictureAhead &ahead = pictureAhead();
    QMutexLocker lock(&ahead.mutex);
    return ahead.taken;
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

    // A large picture's memory mapped in at once, already zero (transparent):
    // page by page, as the painter first touches it, costs several times more.
    constexpr qint64 populateFrom = 256 * 1024;
    QImage image;
    if (qint64(target.width()) * target.height() * 4 >= populateFrom)
        image = PopulatedImage::allocate(target, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        image = QImage(target, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return QImage();
        image.fill(Qt::transparent);
    }
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    painter.end();
    return image;
}
