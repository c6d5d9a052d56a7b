#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells when a local configuration file changes: the realtime updates of a
// file: source. Editors often save by writing a new file and renaming it over
// the old one, which ends the watch on the old file; the folder is watched
// too, so a replaced (or deleted and recreated) file is picked up again.
// Bursts of changes (truncate, write, rename) are reported once they settle.
class ConfigFileWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit ConfigFileWatcher(QString filePath, int settleMs = 50, QObject *parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void onFileChanged();
    void onFolderChanged();
    void watchFileIfPresent();
    [[nodiscard]] QString currentStamp() const;

    QString m_filePath;
    QString m_stamp; // what the file looked like when last reported
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
