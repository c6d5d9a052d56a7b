#pragma once

#include <QList>
#include <QString>

// How long a caption is on each social network, by that network's own way of
// counting, and whether it fits. The networks are rows of one table (the
// configuration's "network_limits", NetworkTable); adding a network is adding
// a row, and a row says how its network counts.
namespace CaptionLength {

enum class Counting {
    twitterWeighted, // twitter-text v3: weighted code points, emoji sequences 2, after NFC
    graphemes,       // user-perceived characters (extended grapheme clusters)
    codePoints,      // Unicode characters after NFC
    utf8Bytes,       // the bytes of the text as sent
};

struct Network
{
    QString id;        // "x", "threads", …
    QString name;      // the network's name
    QString shortName; // as a compact badge shows it
    Counting counting = Counting::codePoints;
    int limit = 0;
    // Each link counts this much whatever its length (0: as written).
    int linkLength = 0;
    // Only links written with http:// or https:// are links (Mastodon).
    bool linksNeedScheme = false;
    // "@user@server" counts as "@user" (Mastodon).
    bool mentionsAsLocalPart = false;
    // An emoji counts as many as its UTF-8 bytes (Threads).
    bool emojiAsUtf8Bytes = false;
    int maxBytes = 0;    // UTF-8 bytes, a limit besides `limit` (0: none)
    int maxHashtags = 0; // 0: no hashtag rule
    int maxLinks = 0;    // distinct links (0: no rule)
    QString forbidden;   // characters the network refuses in the text
    int titleLimit = 0;  // a separate title field's limit, for the record (0: none)
    int altTextLimit = 0; // an image description's limit (0: the network takes none)
    Counting altTextCounting = Counting::codePoints;
    bool shownByDefault = false; // a badge unless the user turns it off
    bool userLimit = false;      // the limit is the server's, which the user may set

    friend bool operator==(const Network &, const Network &) = default;
};

struct Fit
{
    Network network;
    int length = 0;   // as the network counts
    int bytes = 0;    // UTF-8 bytes, where the network limits them
    int hashtags = 0; // counted where the network has a hashtag rule
    int links = 0;    // distinct links, where the network has a link rule
    QString forbiddenFound; // the refused characters the text holds, each once
    [[nodiscard]] int overflow() const { return length > network.limit ? length - network.limit : 0; }
    [[nodiscard]] int overBytes() const
    {
        return network.maxBytes > 0 && bytes > network.maxBytes ? bytes - network.maxBytes : 0;
    }
    [[nodiscard]] int extraHashtags() const
    {
        return network.maxHashtags > 0 && hashtags > network.maxHashtags ? hashtags - network.maxHashtags : 0;
    }
    [[nodiscard]] int extraLinks() const
    {
        return network.maxLinks > 0 && links > network.maxLinks ? links - network.maxLinks : 0;
    }
    [[nodiscard]] bool fits() const
    {
        return overflow() == 0 && overBytes() == 0 && extraHashtags() == 0 && extraLinks() == 0
               && forbiddenFound.isEmpty();
    }
};

// One fit per network, in the order given.
[[nodiscard]] QList<Fit> check(const QString &caption, const QList<Network> &networks);
// How the caption does on one network.
[[nodiscard]] Fit fitOn(const QString &caption, const Network &network);
// An image description against each network that takes one (altTextLimit > 0),
// counted by its altTextCounting; the fits carry the description's limit.
[[nodiscard]] QList<Fit> checkAltText(const QString &description, const QList<Network> &networks);

// The counting rules on their own.
[[nodiscard]] int length(const QString &text, Counting counting);
// The whole rule of one network: its counting, links, mentions and emoji.
[[nodiscard]] int length(const QString &text, const Network &network);
[[nodiscard]] int hashtagCount(const QString &text);
// Distinct links, as the network finds them.
[[nodiscard]] int linkCount(const QString &text, const Network &network);

} // namespace CaptionLength
