#pragma once

#include <QQuickImageProvider>

class AppServices;

// Serves image://history/<generation id>/<photo position> from the history's
// stored thumbnails, on the GUI thread, where the store lives.
class HistoryThumbnailProvider final : public QQuickImageProvider
{
public:
    explicit HistoryThumbnailProvider(AppServices &services);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    AppServices &m_services;
};
