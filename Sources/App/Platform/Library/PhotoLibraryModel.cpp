#include "Platform/Library/PhotoLibraryModel.h"

#include "Platform/Library/ThumbnailRequests.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

PhotoLibraryModel::PhotoLibraryModel(QString folder, std::shared_ptr<ThumbnailRequests> thumbnails, QObject *parent)
    : QAbstractListModel(parent)
    , m_folder(std::move(folder))
    , m_thumbnails(std::move(thumbnails))
{
}

void PhotoLibraryModel::cancelThumbnails()
{
    if (m_thumbnails)
        m_thumbnails->cancelAll();
}

PhotoLibraryModel::~PhotoLibraryModel() = default;

int PhotoLibraryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QString PhotoLibraryModel::thumbnailSource(const PhotoLibraryScan::Entry &entry)
{
    // The provider reads the path back from the id; size and date only make
    // an edited file a new address, so QML never shows a stale picture.
    return QStringLiteral("image://library/%1/%2/%3")
        .arg(entry.modifiedMs)
        .arg(entry.size)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(entry.path)));
}

QVariant PhotoLibraryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const PhotoLibraryScan::Entry &entry = m_entries[index.row()];
    switch (role) {
    case FilePathRole: return entry.path;
    case FileUrlRole: return QUrl::fromLocalFile(entry.path);
    case FileNameRole: return QFileInfo(entry.path).fileName();
    case ThumbnailRole: return thumbnailSource(entry);
    default: return {};
    }
}

QHash<int, QByteArray> PhotoLibraryModel::roleNames() const
{
    return {{FilePathRole, "filePath"}, {FileUrlRole, "fileUrl"}, {FileNameRole, "fileName"}, {ThumbnailRole, "thumbnail"}};
}

void PhotoLibraryModel::reload()
{
    const quint64 scan = ++m_scan;
    if (!m_loading) {
        m_loading = true;
        Q_EMIT loadingChanged();
    }
    QPointer<PhotoLibraryModel> self(this);
    const QString folder = m_folder;
    QThreadPool::globalInstance()->start([self, scan, folder] {
        QList<PhotoLibraryScan::Entry> entries = PhotoLibraryScan::scan(folder);
        // Back on the main thread by way of the application object, which
        // outlives the model; there the pointer is safe to test.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, scan, entries = std::move(entries)] {
                if (self)
                    self->apply(scan, entries);
            },
            Qt::QueuedConnection);
    });
}

void PhotoLibraryModel::apply(quint64 scan, const QList<PhotoLibraryScan::Entry> &entries)
{
    if (scan != m_scan)
        return; // a later scan is under way
    const int before = count();
    if (entries != m_entries) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
    }
    m_loading = false;
    Q_EMIT loadingChanged();
    if (count() != before)
        Q_EMIT countChanged();
    Q_EMIT loaded();
}
