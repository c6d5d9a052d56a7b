#include "Views/History/HistoryThumbnailProvider.h"

#include "App/AppServices.h"
#include "Services/History/HistoryStore.h"

#include <QCoreApplication>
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
    if (parts.size() == 2 && idOk && positionOk) {
        AppServices *services = &m_services;
        const auto read = [&jpeg, services, generation, position] {
            jpeg = services->history().thumbnail(generation, position);
        };
        if (QThread::currentThread() == m_services.thread())
            read();
        else
            QMetaObject::invokeMethod(&m_services, read, Qt::BlockingQueuedConnection);
    }
    QImage image = QImage::fromData(jpeg, "JPEG");
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}
