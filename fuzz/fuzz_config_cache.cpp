// The configuration cache files read back at start-up (the last fetch with
// its source, time and ETag, and the active values). The input is the content
// of both files; whatever loads must survive a save and a second load.

#include "FuzzSupport.h"

#include "Services/RemoteConfig/Client/ConfigCache.h"

#include <QDir>
#include <QFile>

namespace {
void write(const QString &name, const QByteArray &bytes)
{
    QFile file(QDir(Fuzz::scratchFolder()).filePath(name));
    Fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the cache file");
    Fuzz::check(file.write(bytes) == bytes.size(), "cannot write the cache file");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    Fuzz::coreApplication();
    const QByteArray bytes = Fuzz::bytes(data, size);
    write(QStringLiteral("remote-config-fetched.json"), bytes);
    write(QStringLiteral("remote-config-active.json"), bytes);

    const ConfigCache cache(Fuzz::scratchFolder());
    const std::optional<FetchedConfig> fetched = cache.loadFetched();
    const ConfigEntries active = cache.loadActive();

    if (fetched) {
        Fuzz::check(cache.saveFetched(*fetched), "cannot save what was loaded");
        const std::optional<FetchedConfig> again = cache.loadFetched();
        Fuzz::check(again.has_value(), "a saved fetch does not load");
        Fuzz::check(again->source == fetched->source, "source changed by a save");
        Fuzz::check(again->fetchedAt == fetched->fetchedAt, "fetch time changed by a save");
        Fuzz::check(again->etag == fetched->etag, "ETag changed by a save");
        Fuzz::check(again->entries == fetched->entries, "fetched entries changed by a save");
    }
    // Saving syncs the file to disk; only values that loaded are worth the time.
    if (!active.isEmpty()) {
        Fuzz::check(cache.saveActive(active), "cannot save the active values");
        Fuzz::check(cache.loadActive() == active, "active values changed by a save");
    }
    return 0;
}
