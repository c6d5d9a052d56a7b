/*
 * Prepares what a desktop run of the app needs: a configuration file derived from the bundled one,
 * and a dependency set that points at it. The two meet only in the path, so the caller passes the
 * same one to both.
 */
#include "Support/DesktopRun.h"

#include "Services/NetworkTime/SntpClient.h"
#include "Support/RealConfigClient.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>

bool DesktopRun::writeConfig(const QString &path, const QJsonObject &entries)
{
    QFile bundled(QStringLiteral(":/config/default_config.json"));
    if (!bundled.open(QIODevice::ReadOnly))
        return false;
    QJsonObject document = QJsonDocument::fromJson(bundled.readAll()).object();
    // toObject() gives a copy, so the merged entries must be put back into the document below.
    QJsonObject merged = document[QStringLiteral("entries")].toObject();
    // An entry is replaced whole: a nested object in entries takes the place of the bundled one
    // and is not merged with it.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        merged[it.key()] = it.value();
    document[QStringLiteral("entries")] = merged;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(document).toJson()) > 0;
}

AppServices::Dependencies DesktopRun::dependencies(const QString &folder, Platform *platform, Scheduler *scheduler,
                                                   const QString &configPath, quint16 ntpPort)
{
    AppServices::Dependencies deps;
    deps.platform = platform;
    deps.scheduler = scheduler;
    deps.settingsPath = QDir(folder).filePath(QStringLiteral("preferences.conf"));
    deps.dataDir = QDir(folder).filePath(QStringLiteral("data"));
    deps.deployment.configUrl = QUrl::fromLocalFile(configPath);
    deps.deployment.ntpHost = QStringLiteral("127.0.0.1");
    deps.deployment.ntpPort = ntpPort;
    deps.makeConfigClient = makeRealConfigClient;
    // A factory, so the client is made only when the services ask for it.
    deps.makeTimeClient = [](AppServices &) -> std::unique_ptr<NetworkTimeClient> {
        return std::make_unique<SntpClient>();
    };
    return deps;
}
