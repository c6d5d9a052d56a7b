#include "Views/History/HistoryThumbnailProvider.h"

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
    const QStringList parts = id.split(QLatin1Char('/'));
    bool idOk = false;
    bool positionOk = false;
    const qint64 generation = parts.value(0).toLongLong(&idOk);
    const int position = parts.value(1).toInt(&positionOk);
    QByteArray jpeg;
    // The store belongs to the GUI thread, where the list's images load
    // (they are not asynchronous); any other thread gets no picture.
    if (parts.size() == 2 && idOk && positionOk && QThread::currentThread() == m_services.thread())
        jpeg = m_services.history().thumbnail(generation, position);
    QImage image = QImage::fromData(jpeg, "JPEG");
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}
