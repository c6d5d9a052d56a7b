#pragma once

#include "Services/RemoteConfig/Client/ServerSentEventStream.h"

#include <QString>
#include <QUrl>
#include <functional>

// Where RemoteConfigClientImpl gets its configuration and keeps its state.
struct RemoteConfigClientOptions
{
    // The configuration document: https:, http:, file: or qrc:.
    QUrl source;
    // Optional Server-Sent-Events stream whose events mean "the configuration
    // changed". A file: source is watched on disk without it.
    QUrl stream;
    // The document activated when no fetch succeeds and nothing was kept
    // from an earlier run (activateStandIn): the defaults the app is built with.
    QUrl standIn = QUrl(QStringLiteral("qrc:/config/default_config.json"));
    // Folder for the fetched and active values (the app: AppDataLocation).
    QString storageFolder;
    // Wall clock in seconds since 1970, for the cache expiration. Empty: the system clock.
    std::function<qint64()> clock;
    // Reconnection and idle timeout of the stream.
    ServerSentEventStream::Options streamOptions;
    // How long a burst of changes to a file: source must settle before it is read.
    int fileSettleMs = 50;
};
