#pragma once

#include "Services/RemoteConfig/Client/ConfigDocument.h"

#include <QString>
#include <optional>

// The values of the last successful fetch, with what is needed to decide
// whether they are still fresh and to ask the source for changes only.
struct FetchedConfig
{
    QString source;      // the source they came from; values of another source never count
    qint64 fetchedAt = 0; // seconds since 1970, of the last successful fetch (304 included)
    QString etag;        // sent back verbatim as If-None-Match; a file stamp for file: sources
    ConfigEntries entries;
};

// Keeps the fetched and the active values in the storage folder so that they
// survive restarts. The entries hold the service key in clear, so every file
// is written atomically and readable by its owner only. A file that cannot be
// read or parsed counts as absent.
class ConfigCache
{
public:
    explicit ConfigCache(QString folder);

    [[nodiscard]] std::optional<FetchedConfig> loadFetched() const;
    [[nodiscard]] ConfigEntries loadActive() const;

    // False if the file could not be written; the values stay usable in memory.
    bool saveFetched(const FetchedConfig &fetched) const;
    bool saveActive(const ConfigEntries &active) const;

private:
    [[nodiscard]] QString fetchedPath() const;
    [[nodiscard]] QString activePath() const;

    QString m_folder;
};
