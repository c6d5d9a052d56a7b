#pragma once

#include "Platform/Library/PhotoLibraryScan.h"

#include <QAbstractListModel>
#include <QUrl>
#include <memory>

class ThumbnailRequests;

// The photos the library sheet shows, newest first. reload() scans the folder
// on a worker thread and replaces the list when the scan ends; until then the
// list shows what the last scan found. Thumbnails come from the "library"
// image provider, keyed by path, size and date so an edited photo gets a new one.
class PhotoLibraryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QUrl folderUrl READ folderUrl CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { FilePathRole = Qt::UserRole + 1, FileUrlRole, FileNameRole, ThumbnailRole };

    // `thumbnails`: the requests of the "library" image provider, stopped
    // by cancelThumbnails(); null: nothing to stop.
    explicit PhotoLibraryModel(QString folder, std::shared_ptr<ThumbnailRequests> thumbnails = nullptr,
                               QObject *parent = nullptr);
    ~PhotoLibraryModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] int count() const { return int(m_entries.size()); }

    // The image-provider address of a photo's thumbnail.
    [[nodiscard]] static QString thumbnailSource(const PhotoLibraryScan::Entry &entry);

    Q_INVOKABLE void reload();
    // The sheet is closing: thumbnails still being made are not wanted.
    Q_INVOKABLE void cancelThumbnails();

Q_SIGNALS:
    void loadingChanged();
    void countChanged();
    // A scan ended and the list shows its result.
    void loaded();

private:
    void apply(quint64 scan, const QList<PhotoLibraryScan::Entry> &entries);

    QString m_folder;
    std::shared_ptr<ThumbnailRequests> m_thumbnails;
    QList<PhotoLibraryScan::Entry> m_entries;
    bool m_loading = false;
    quint64 m_scan = 0; // only the latest scan's answer is applied
};
