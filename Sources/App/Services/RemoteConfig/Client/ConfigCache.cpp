/*
 * Saves and loads two independent JSON files in one folder: the fetched values with their source,
 * time and etag, and the active values alone. Both saves go through writeObject, which replaces
 * the old file only once the new one is complete, and both loads go through readObject and
 * entriesFrom. A damaged fetched file loads as nothing, whereas a damaged active file loads as an
 * empty set, so callers cannot tell the latter from a saved empty set.
 */
#include "Services/RemoteConfig/Client/ConfigCache.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
QJsonObject toJson(const ConfigEntries &entries)
{
    QJsonObject object;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

std::optional<ConfigEntries> entriesFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    ConfigEntries entries;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One value that is not a string rejects the whole set, so a damaged file never yields a
        // partial configuration.
        if (!it.value().isString())
            return std::nullopt;
        entries.insert(it.key(), it.value().toString());
    }
    return entries;
}

std::optional<QJsonObject> readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Bytes that do not parse give a null document, which fails the isObject test below just as a
    // top-level array does.
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    if (!json.isObject())
        return std::nullopt;
    return json.object();
}

bool writeObject(const QString &folder, const QString &path, const QJsonObject &object)
{
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile writes to a temporary file and renames it over the target in commit, so a crash
    // midway leaves the previous file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restrict the temporary file before the secret goes in; the rename keeps its mode.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // The result of write needs no check of its own: commit returns false if an earlier write
    // failed, and then keeps the old file.
    return file.commit();
}
} // namespace

ConfigCache::ConfigCache(QString folder)
    : m_folder(std::move(folder))
{
}

QString ConfigCache::fetchedPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("remote-config-fetched.json"));
}

QString ConfigCache::activePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("remote-config-active.json"));
}

std::optional<FetchedConfig> ConfigCache::loadFetched() const
{
    const std::optional<QJsonObject> object = readObject(fetchedPath());
    if (!object)
        return std::nullopt;
    const QJsonValue source = object->value(QStringLiteral("source"));
    const QJsonValue fetchedAt = object->value(QStringLiteral("fetchedAt"));
    const QJsonValue etag = object->value(QStringLiteral("etag"));
    std::optional<ConfigEntries> entries = entriesFrom(object->value(QStringLiteral("entries")));
    // All four fields are required. A missing key reads as an undefined value and fails its type
    // test, so a file lacking only the etag counts as absent too; an empty etag string is
    // accepted.
    if (!source.isString() || !fetchedAt.isDouble() || !etag.isString() || !entries)
        return std::nullopt;
    // JSON has a single number type, so isDouble is also true for whole numbers; toInteger reads
    // them as 64-bit integers.
    return FetchedConfig{source.toString(), fetchedAt.toInteger(), etag.toString(), std::move(*entries)};
}

ConfigEntries ConfigCache::loadActive() const
{
    const std::optional<QJsonObject> object = readObject(activePath());
    if (!object)
        return {};
    return entriesFrom(object->value(QStringLiteral("entries"))).value_or(ConfigEntries{});
}

bool ConfigCache::saveFetched(const FetchedConfig &fetched) const
{
    QJsonObject object;
    object.insert(QStringLiteral("source"), fetched.source);
    object.insert(QStringLiteral("fetchedAt"), fetched.fetchedAt);
    object.insert(QStringLiteral("etag"), fetched.etag);
    object.insert(QStringLiteral("entries"), toJson(fetched.entries));
    return writeObject(m_folder, fetchedPath(), object);
}

bool ConfigCache::saveActive(const ConfigEntries &active) const
{
    return writeObject(m_folder, activePath(), QJsonObject{{QStringLiteral("entries"), toJson(active)}});
}
