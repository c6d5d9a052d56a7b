#pragma once

#include "Services/Image/PhotoModel.h"
#include "Views/Home/PhotoCellDelegate.h"

#include <QAbstractListModel>
#include <functional>
#include <optional>

class ThumbnailStore;

// The photo strip's state: the picked photos in order, then an "Add" tile
// while their count differs from the limit. Drawn by AddPhotoView.qml.
// The heading and the tiles are recomputed only on refresh (after an add or a
// delete), so a later change of the remote limit shows up then.
//
// A photo still being prepared has its tile at once, in the order chosen: a
// placeholder with a spinner, counted against the limit like any photo, that
// becomes the photo when its preparation ends (fulfil) or goes (dropPending).
// Only prepared photos are in photos(), what a generation sends.
class AddPhotoView : public QAbstractListModel, public PhotoCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(int photoCount READ photoCount NOTIFY titleChanged)
public:
    enum Role { PhotoIdRole = Qt::UserRole + 1, ThumbnailRole, IsAddTileRole, IsPendingRole };
    using LimitSource = std::function<qint64()>;

    AddPhotoView(ThumbnailStore &thumbnails, LimitSource limit, QObject *parent = nullptr);
    ~AddPhotoView() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The prepared photos, in the strip's order.
    [[nodiscard]] const QList<PhotoModel> &photos() const { return m_photos; }
    [[nodiscard]] int photoCount() const { return int(m_photos.size()); }
    // Photo tiles, prepared or not: what the limit counts.
    [[nodiscard]] int tileCount() const { return int(m_tiles.size()); }
    [[nodiscard]] int pendingCount() const { return tileCount() - photoCount(); }
    [[nodiscard]] QString title() const { return m_title; }

    void append(const PhotoModel &photo);
    // A placeholder tile at `index` (at the end when past it); its id, the
    // photo's once prepared.
    [[nodiscard]] QUuid insertPending(qsizetype index);
    // Where a tile is, or -1.
    [[nodiscard]] qsizetype tileIndex(const QUuid &id) const { return indexOf(id); }
    // The placeholder becomes the photo, which takes its id. False when the
    // placeholder is gone (deleted meanwhile).
    bool fulfil(const QUuid &pendingId, PhotoModel photo);
    void dropPending(const QUuid &pendingId);

    void deletePhoto(const QString &photoId) override;
    Q_INVOKABLE void deleteTapped(const QString &photoId) { deletePhoto(photoId); }
    // A tile was selected; only the add tile acts.
    Q_INVOKABLE void itemSelected(int index);
    void refresh();

Q_SIGNALS:
    void titleChanged();
    void addPhotoRequested();
    // The user deleted a tile whose photo was still being prepared.
    void pendingDeleted(const QUuid &pendingId);

private:
    struct Tile
    {
        QUuid id;
        std::optional<PhotoModel> photo; // none while it is prepared
    };
    [[nodiscard]] qsizetype indexOf(const QUuid &id) const;
    void rebuildPhotos();

    ThumbnailStore &m_thumbnails;
    LimitSource m_limit;
    QList<Tile> m_tiles;
    QList<PhotoModel> m_photos;
    QString m_title;
    bool m_showsAddTile = true;
};
