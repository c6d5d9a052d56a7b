#include "Services/RemoteConfig/Client/ConfigFileWatcher.h"

#include <QDateTime>
#include <QFileInfo>

ConfigFileWatcher::ConfigFileWatcher(QString filePath, int settleMs, QObject *parent)
    : QObject(parent)
    , m_filePath(std::move(filePath))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_stamp = currentStamp();
        Q_EMIT changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ConfigFileWatcher::onFileChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ConfigFileWatcher::onFolderChanged);

    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (QFileInfo::exists(folder))
        m_watcher.addPath(folder);
    watchFileIfPresent();
    m_stamp = currentStamp();
}

QString ConfigFileWatcher::currentStamp() const
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

void ConfigFileWatcher::watchFileIfPresent()
{
    if (!m_watcher.files().contains(m_filePath) && QFileInfo::exists(m_filePath))
        m_watcher.addPath(m_filePath);
}

void ConfigFileWatcher::onFileChanged()
{
    // A replaced or removed file drops out of the watch list; the folder watch brings it back.
    watchFileIfPresent();
    m_settle.start();
}

void ConfigFileWatcher::onFolderChanged()
{
    // Other files in the folder come and go too; only a change of ours counts.
    watchFileIfPresent();
    if (currentStamp() != m_stamp)
        m_settle.start();
}
