#pragma once

#include <QString>
#include <optional>

// One of N shards of a batch: shard K of N takes the photos whose path hashes
// to K - 1 modulo N. The hash is FNV-1a (64 bit) of the path's UTF-8 bytes as
// it is printed, so N machines given the same paths split one catalogue with
// no coordination, each photo in exactly one shard.
class Shard
{
public:
    // "K/N" with 1 <= K <= N <= MaxCount; nothing for anything else.
    [[nodiscard]] static std::optional<Shard> parse(const QString &text);
    static constexpr int MaxCount = 100000;

    [[nodiscard]] bool takes(const QString &path) const;
    [[nodiscard]] int index() const { return m_index; } // K, from 1
    [[nodiscard]] int count() const { return m_count; } // N

    [[nodiscard]] static quint64 pathHash(const QString &path);

private:
    Shard(int index, int count)
        : m_index(index)
        , m_count(count)
    {
    }

    int m_index;
    int m_count;
};
