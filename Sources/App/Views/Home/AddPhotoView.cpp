/*
 * Keeps the photo strip as one ordered list of tiles, each a prepared photo or a placeholder.
 * m_photos is a copy of the prepared ones, rebuilt whenever such a tile comes or goes. Changes end
 * in refresh, which resets the model and the title. Thumbnails are kept in a shared store under
 * the tile's id, for as long as the tile exists.
 */
#include "Views/Home/AddPhotoView.h"

#include "Services/Image/ThumbnailStore.h"

#include <algorithm>

namespace {
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}
} // namespace

AddPhotoView::AddPhotoView(ThumbnailStore &thumbnails, LimitSource limit, QObject *parent)
    : QAbstractListModel(parent)
    , m_thumbnails(thumbnails)
    , m_limit(std::move(limit))
{
    refresh();
}

AddPhotoView::~AddPhotoView()
{
    // Placeholders are not in m_photos and have no thumbnail to remove.
    for (const PhotoModel &photo : std::as_const(m_photos))
        m_thumbnails.remove(idText(photo.id));
}

int AddPhotoView::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_tiles.size()) + (m_showsAddTile ? 1 : 0);
}

QVariant AddPhotoView::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The row after the last tile is the add tile: with 3 tiles, rows 0 to 2 are photos and row 3
    // adds. The range test above lets that row through only while the tile is shown.
    const bool addTile = index.row() == m_tiles.size();
    const Tile *tile = addTile ? nullptr : &m_tiles[index.row()];
    switch (role) {
    case IsAddTileRole: return addTile;
    case IsPendingRole: return tile && !tile->photo;
    case PhotoIdRole: return tile ? idText(tile->id) : QString();
    case ThumbnailRole:
        return tile && tile->photo ? QStringLiteral("image://photos/") + idText(tile->id) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> AddPhotoView::roleNames() const
{
    return {{PhotoIdRole, "photoId"}, {ThumbnailRole, "thumbnail"}, {IsAddTileRole, "isAddTile"},
            {IsPendingRole, "isPending"}};
}

qsizetype AddPhotoView::indexOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i].id == id)
            return i;
    }
    return -1;
}

void AddPhotoView::rebuildPhotos()
{
    m_photos.clear();
    for (const Tile &tile : std::as_const(m_tiles)) {
        if (tile.photo)
            m_photos.append(*tile.photo);
    }
}

void AddPhotoView::append(const PhotoModel &photo)
{
    // No limit test here: the limit acts only by hiding the add tile.
    m_thumbnails.insert(idText(photo.id), photo.thumbnail);
    m_tiles.append(Tile{photo.id, photo});
    // Runs before refresh, whose titleChanged also makes photoCount be read again.
    rebuildPhotos();
    refresh();
}

QUuid AddPhotoView::insertPending(qsizetype index)
{
    const QUuid id = QUuid::createUuid();
    // Out-of-range positions are pulled in: with 4 tiles, 9 becomes 4 and -2 becomes 0.
    m_tiles.insert(std::clamp<qsizetype>(index, 0, m_tiles.size()), Tile{id, std::nullopt});
    refresh();
    return id;
}

bool AddPhotoView::fulfil(const QUuid &pendingId, PhotoModel photo)
{
    const qsizetype at = indexOf(pendingId);
    // A tile that already has its photo is refused too, so a placeholder is fulfilled once.
    if (at < 0 || m_tiles[at].photo)
        return false;
    // The placeholder's id wins, so the tile, the photo and the thumbnail share one key.
    photo.id = pendingId;
    // Stored before the photo is moved from, and before refresh lets the view ask for the image.
    m_thumbnails.insert(idText(pendingId), photo.thumbnail);
    m_tiles[at].photo = std::move(photo);
    rebuildPhotos();
    refresh();
    return true;
}

void AddPhotoView::dropPending(const QUuid &pendingId)
{
    const qsizetype at = indexOf(pendingId);
    if (at < 0 || m_tiles[at].photo)
        return;
    // m_photos needs no rebuild, as a placeholder was never in it.
    m_tiles.removeAt(at);
    refresh();
}

void AddPhotoView::deletePhoto(const QString &photoId)
{
    const qsizetype at = indexOf(QUuid::fromString(photoId));
    if (at < 0)
        return;
    // Taken out by value, because its photo and id are still needed after the removal.
    const Tile tile = m_tiles.takeAt(at);
    if (tile.photo) {
        m_thumbnails.remove(photoId);
        rebuildPhotos();
    }
    refresh();
    // Sent after refresh, so a listener finds the tile already gone.
    if (!tile.photo)
        Q_EMIT pendingDeleted(tile.id);
}

void AddPhotoView::itemSelected(int index)
{
    if (index == m_tiles.size())
        Q_EMIT addPhotoRequested();
}

void AddPhotoView::refresh()
{
    // Without a limit source the limit counts as 0.
    const qint64 limit = m_limit ? m_limit() : 0;
    beginResetModel();
    // Changed inside the reset because rowCount depends on it.
    m_showsAddTile = m_tiles.size() != limit;
    endResetModel();
    // Placeholders count as well: 2 photos and 1 placeholder under a limit of 10 read "(3/10)".
    m_title = tr("Add photos (%1/%2)").arg(m_tiles.size()).arg(limit);
    Q_EMIT titleChanged();
}
