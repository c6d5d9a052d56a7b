#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

// The thumbnails the photo strip shows, by photo id, for the QML image
// provider (which may ask from the scene graph's thread).
class ThumbnailStore
{
public:
    void insert(const QString &id, const QImage &image);
    void remove(const QString &id);
    [[nodiscard]] QImage image(const QString &id) const;
    [[nodiscard]] int count() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QImage> m_images;
};
