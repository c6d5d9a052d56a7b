#include "Views/Home/AddPhotoView.h"

#include "Services/Image/ThumbnailStore.h"

AddPhotoView::AddPhotoView(ThumbnailStore &thumbnails, LimitSource limit, QObject *parent)
    : QAbstractListModel(parent)
    , m_thumbnails(thumbnails)
    , m_limit(std::move(limit))
{
    refresh();
}

AddPhotoView::~AddPhotoView()
{
    for (const PhotoModel &photo : m_photos)
        m_thumbnails.remove(photo.id.toString(QUuid::WithoutBraces));
}

int AddPhotoView::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_photos.size()) + (m_showsAddTile ? 1 : 0);
}

QVariant AddPhotoView::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool addTile = index.row() == m_photos.size();
    switch (role) {
    case IsAddTileRole: return addTile;
    case PhotoIdRole: return addTile ? QString() : m_photos[index.row()].id.toString(QUuid::WithoutBraces);
    case ThumbnailRole:
        return addTile ? QString()
                       : QStringLiteral("image://photos/") + m_photos[index.row()].id.toString(QUuid::WithoutBraces);
    default: return {};
    }
}

QHash<int, QByteArray> AddPhotoView::roleNames() const
{
    return {{PhotoIdRole, "photoId"}, {ThumbnailRole, "thumbnail"}, {IsAddTileRole, "isAddTile"}};
}

void AddPhotoView::append(const PhotoModel &photo)
{
    // No limit test here: the limit acts only by hiding the add tile.
    m_thumbnails.insert(photo.id.toString(QUuid::WithoutBraces), photo.thumbnail);
    m_photos.append(photo);
    refresh();
}

void AddPhotoView::deletePhoto(const QString &photoId)
{
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        if (m_photos[i].id.toString(QUuid::WithoutBraces) != photoId)
            continue;
        m_thumbnails.remove(photoId);
        m_photos.removeAt(i);
        refresh();
        return;
    }
}

void AddPhotoView::itemSelected(int index)
{
    if (index == m_photos.size())
        Q_EMIT addPhotoRequested();
}

void AddPhotoView::refresh()
{
    const qint64 limit = m_limit ? m_limit() : 0;
    beginResetModel();
    m_showsAddTile = m_photos.size() != limit;
    endResetModel();
    m_title = QStringLiteral("Add photos (%1/%2)").arg(m_photos.size()).arg(limit);
    Q_EMIT titleChanged();
}
