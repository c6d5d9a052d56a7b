#pragma once

#include "Services/Image/PhotoModel.h"
#include "Views/Home/PhotoCellDelegate.h"

#include <QAbstractListModel>
#include <functional>

class ThumbnailStore;

// The photo strip's state: the picked photos in order, then an "Add" tile
// while their count differs from the limit. Drawn by AddPhotoView.qml.
// The heading and the tiles are recomputed only on refresh (after an add or a
// delete), so a later change of the remote limit shows up then.
class AddPhotoView : public QAbstractListModel, public PhotoCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(int photoCount READ photoCount NOTIFY titleChanged)
public:
    enum Role { PhotoIdRole = Qt::UserRole + 1, ThumbnailRole, IsAddTileRole };
    using LimitSource = std::function<qint64()>;

    AddPhotoView(ThumbnailStore &thumbnails, LimitSource limit, QObject *parent = nullptr);
    ~AddPhotoView() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<PhotoModel> &photos() const { return m_photos; }
    [[nodiscard]] int photoCount() const { return int(m_photos.size()); }
    [[nodiscard]] QString title() const { return m_title; }

    void append(const PhotoModel &photo);
    void deletePhoto(const QString &photoId) override;
    Q_INVOKABLE void deleteTapped(const QString &photoId) { deletePhoto(photoId); }
    // A tile was selected; only the add tile acts.
    Q_INVOKABLE void itemSelected(int index);
    void refresh();

Q_SIGNALS:
    void titleChanged();
    void addPhotoRequested();

private:
    ThumbnailStore &m_thumbnails;
    LimitSource m_limit;
    QList<PhotoModel> m_photos;
    QString m_title;
    bool m_showsAddTile = true;
};
