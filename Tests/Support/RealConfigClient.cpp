/*
 * Takes the source URL, data folder and network access from the given services, and returns a
 * client the caller owns, with storage in a subfolder.
 */
#include "Support/RealConfigClient.h"

#include "Services/AppServices.h"
#include "Services/RemoteConfig/Client/RemoteConfigClientImpl.h"

#include <QDir>

std::unique_ptr<RemoteConfigClient> makeRealConfigClient(AppServices &services)
{
    RemoteConfigClientOptions options;
    options.source = services.deployment().configUrl;
    options.storageFolder = QDir(services.dataDir()).filePath(QStringLiteral("remote-config"));
    return std::make_unique<RemoteConfigClientImpl>(services.network(), options);
}
