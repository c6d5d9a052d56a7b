/*
 * Turns text such as 3/8 into a shard and tells, from a hash of the path alone, which photos it
 * takes.
 */
#include "Services/Batch/Shard.h"

#include <QStringList>

std::optional<Shard> Shard::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return std::nullopt;
    bool indexOk = false;
    bool countOk = false;
    const int index = parts[0].toInt(&indexOk);
    const int count = parts[1].toInt(&countOk);
    if (!indexOk || !countOk || count < 1 || count > MaxCount || index < 1 || index > count)
        return std::nullopt;
    return Shard(index, count);
}

quint64 Shard::pathHash(const QString &path)
{
    quint64 hash = 14695981039346656037ULL; // FNV-1a offset basis
    for (const char byte : path.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 1099511628211ULL; // FNV prime
    }
    return hash;
}

bool Shard::takes(const QString &path) const
{
    // Shards count from 1, remainders from 0: with three shards, a hash of 10 leaves 1 and goes to
    // shard 2.
    return pathHash(path) % quint64(m_count) == quint64(m_index - 1);
}
