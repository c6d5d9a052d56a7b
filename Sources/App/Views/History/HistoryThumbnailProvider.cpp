#include "Views/History/HistoryThumbnailProvider.h"

#include "Views/Home/PhotoThumbnailProvider.h"

#include "Services/AppServices.h"
#include "Services/History/HistoryStore.h"

#include <QThread>

HistoryThumbnailProvider::HistoryThumbnailProvider(AppServices &services)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_services(services)
{
}

QImage HistoryThumbnailProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // "<generation>/<position>", with "?corner=<fraction>" for rounded corners.
    const qsizetype queryAt = id.indexOf(QLatin1Char('?'));
    const QStringList parts = (queryAt < 0 ? id : id.left(queryAt)).split(QLatin1Char('/'));
    bool idOk = false;
    bool positionOk = false;
    const qint64 generation = parts.value(0).toLongLong(&idOk);
    const int position = parts.value(1).toInt(&positionOk);
    QByteArray jpeg;
    // The store belongs to the GUI thread, where the list's images load
    // (they are not asynchronous); any other thread gets no picture.
    if (parts.size() == 2 && idOk && positionOk && QThread::currentThread() == m_services.thread())
        jpeg = m_services.history().thumbnail(generation, position);
    const QImage image = PhotoThumbnailProvider::shaped(
        QImage::fromData(jpeg, "JPEG"), queryAt < 0 ? QStringView() : QStringView(id).mid(queryAt + 1), requestedSize);
    if (size)
        *size = image.size();
    return image;
}
