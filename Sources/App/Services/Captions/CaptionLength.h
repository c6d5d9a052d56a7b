#pragma once

#include <QList>
#include <QString>

// How long a caption is on each social network, by that network's own way of
// counting, and whether it fits. The networks are rows of one table; adding a
// network is adding a row.
namespace CaptionLength {

enum class Counting {
    twitterWeighted, // twitter-text v3: weighted code points, emoji sequences 2, URLs 23, after NFC
    graphemes,       // user-perceived characters (extended grapheme clusters)
    codePoints,      // Unicode characters after NFC
};

struct Network
{
    QString id;   // "x", "threads", …
    QString name;      // the network's name
    QString shortName; // as a compact badge shows it
    Counting counting = Counting::codePoints;
    int limit = 0;
    int maxHashtags = 0; // 0: no hashtag rule
};

// X, Threads, Bluesky, Instagram, TikTok, LinkedIn, in that order.
[[nodiscard]] const QList<Network> &networks();

struct Fit
{
    Network network;
    int length = 0;   // as the network counts
    int hashtags = 0; // counted where the network has a hashtag rule
    [[nodiscard]] int overflow() const { return length > network.limit ? length - network.limit : 0; }
    [[nodiscard]] int extraHashtags() const
    {
        return network.maxHashtags > 0 && hashtags > network.maxHashtags ? hashtags - network.maxHashtags : 0;
    }
    [[nodiscard]] bool fits() const { return overflow() == 0 && extraHashtags() == 0; }
};

// One fit per network, in table order.
[[nodiscard]] QList<Fit> check(const QString &caption);

// The counting rules on their own.
[[nodiscard]] int length(const QString &text, Counting counting);
[[nodiscard]] int hashtagCount(const QString &text);

} // namespace CaptionLength
