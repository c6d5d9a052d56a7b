#include "Services/Captions/CaptionLength.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace CaptionLength {
namespace {

// twitter-text v3: these ranges weigh 1 (100 on its scale of 100), all else 2.
bool isLightCodePoint(char32_t c)
{
    return c <= 0x10FF || (c >= 0x2000 && c <= 0x200D) || (c >= 0x2010 && c <= 0x201F)
           || (c >= 0x2032 && c <= 0x2037);
}

constexpr int EmojiWeight = 2;

// Pictographs as emoji sequences start: the emoji blocks, the older symbol
// blocks that emoji presentation applies to, and regional indicators (flags).
bool isPictographic(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF)
           || (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1F1E6 && c <= 0x1F1FF) || c == 0x3030 || c == 0x303D
           || c == 0x3297 || c == 0x3299 || (c >= 0x2190 && c <= 0x21FF) || (c >= 0x25A0 && c <= 0x25FF)
           || c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139;
}

// An emoji sequence, as one grapheme cluster: a pictograph with what joins it
// (variation selector, skin tone, ZWJ and the next pictograph), a flag, or a
// keycap (digit, # or * with U+20E3).
bool isEmojiSequence(const QList<uint> &cluster)
{
    if (cluster.isEmpty())
        return false;
    const char32_t first = cluster.first();
    if (cluster.contains(0x20E3))
        return true;
    if (!isPictographic(first))
        return false;
    // Text-default symbols (©, ↔, ▶ …) count as emoji only with U+FE0F; the
    // emoji blocks always do.
    const bool alwaysEmoji = first >= 0x1F000 || (first >= 0x2600 && first <= 0x27BF) || first == 0x2B50
                             || first == 0x2B55 || first == 0x231A || first == 0x231B || first == 0x23F0
                             || first == 0x23F3;
    return alwaysEmoji || cluster.contains(0xFE0F);
}

int utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

int utf8Length(QStringView text)
{
    int bytes = 0;
    for (const uint c : text.toUcs4())
        bytes += utf8Length(char32_t(c));
    return bytes;
}

int weightOfCodePoints(const QList<uint> &points)
{
    int weight = 0;
    for (const uint c : points)
        weight += isLightCodePoint(char32_t(c)) ? 1 : 2;
    return weight;
}

// One grapheme cluster in a unit, emoji aside.
int unitsOf(const QList<uint> &cluster, Counting counting)
{
    switch (counting) {
    case Counting::twitterWeighted: return weightOfCodePoints(cluster);
    case Counting::graphemes: return 1;
    case Counting::codePoints: return int(cluster.size());
    case Counting::utf8Bytes: {
        int bytes = 0;
        for (const uint c : cluster)
            bytes += utf8Length(char32_t(c));
        return bytes;
    }
    }
    return 0;
}

// A run of text that is neither a link nor a mention.
int countPlain(QStringView text, Counting counting, bool emojiAsUtf8Bytes)
{
    if (text.isEmpty())
        return 0;
    const bool perCluster = counting == Counting::twitterWeighted || emojiAsUtf8Bytes;
    if (!perCluster) {
        if (counting == Counting::codePoints)
            return int(text.toUcs4().size());
        if (counting == Counting::utf8Bytes)
            return utf8Length(text);
    }
    const QString copy = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    int count = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView cluster = text.mid(start, end - start);
        start = end;
        if (!perCluster) {
            ++count; // graphemes
            continue;
        }
        const QList<uint> points = cluster.toUcs4();
        if (isEmojiSequence(points))
            count += emojiAsUtf8Bytes ? utf8Length(cluster) : EmojiWeight;
        else
            count += unitsOf(points, counting);
    }
    return count;
}

const QRegularExpression &urlPattern()
{
    // Links with a scheme, "www." links, and bare domains on common top-level
    // domains, each with its path; trailing punctuation is not part of a link.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w@.])(?:https?://[^\s<>"]+|www\.[^\s<>"]+|)"
                       R"((?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+(?:com|net|org|io|co|app|dev|me|info|biz|shop|)"
                       R"(store|blog|ly|gl|tv|uk|de|fr|es|it|nl|jp|cn|ru|br|in|au|ca|us|eu|vn)(?:/[^\s<>"]*)?)(?<![.,;:!?)\]'"]))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression &schemeUrlPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((?<![\w@.])https?://[^\s<>"]+(?<![.,;:!?)\]'"]))"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// "@user" or "@user@server", as Mastodon finds mentions; group 1 is "@user".
const QRegularExpression &mentionPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![=/\w@])(@[a-z0-9_]+(?:[a-z0-9_.-]+[a-z0-9_]+)?)(?:@[\w.-]+\w)?)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

struct Entity
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool link = true;
    qsizetype localEnd = 0; // a mention's "@user" part ends here
};

QList<Entity> linksIn(const QString &text, const Network &network)
{
    QList<Entity> links;
    auto matches = (network.linksNeedScheme ? schemeUrlPattern() : urlPattern()).globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        links.append(Entity{m.capturedStart(), m.capturedEnd(), true, m.capturedEnd()});
    }
    return links;
}

// Links and mentions in text order; where they overlap the earlier one wins.
QList<Entity> entitiesIn(const QString &text, const Network &network)
{
    QList<Entity> found = linksIn(text, network);
    if (network.mentionsAsLocalPart) {
        auto matches = mentionPattern().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            found.append(Entity{m.capturedStart(), m.capturedEnd(), false, m.capturedEnd(1)});
        }
    }
    std::sort(found.begin(), found.end(), [](const Entity &a, const Entity &b) { return a.start < b.start; });
    QList<Entity> kept;
    for (const Entity &entity : found)
        if (kept.isEmpty() || entity.start >= kept.last().end)
            kept.append(entity);
    return kept;
}

// The text as the network counts it: twitter-text and code points after NFC,
// graphemes and bytes as written.
QString countedForm(const QString &text, Counting counting)
{
    return counting == Counting::twitterWeighted || counting == Counting::codePoints
               ? text.normalized(QString::NormalizationForm_C)
               : text;
}

} // namespace

int length(const QString &text, Counting counting)
{
    return countPlain(countedForm(text, counting), counting, false);
}

int length(const QString &input, const Network &network)
{
    const QString text = countedForm(input, network.counting);
    const bool hasEntities = network.linkLength > 0 || network.mentionsAsLocalPart;
    if (!hasEntities)
        return countPlain(text, network.counting, network.emojiAsUtf8Bytes);
    int count = 0;
    qsizetype position = 0;
    const QStringView view(text);
    for (const Entity &entity : entitiesIn(text, network)) {
        count += countPlain(view.mid(position, entity.start - position), network.counting, network.emojiAsUtf8Bytes);
        if (entity.link && network.linkLength > 0)
            count += network.linkLength;
        else
            count += countPlain(view.mid(entity.start, entity.localEnd - entity.start), network.counting,
                                network.emojiAsUtf8Bytes);
        position = entity.end;
    }
    return count + countPlain(view.mid(position), network.counting, network.emojiAsUtf8Bytes);
}

int hashtagCount(const QString &text)
{
    // A # (or the full-width ＃) at the start or after a character that is not
    // part of a word, followed by a word that is not all digits.
    static const QRegularExpression hashtag(QStringLiteral(R"((?<![\w&#＃/])[#＃](?!\d+\b)[\w\x{200C}\x{200D}]+)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    int count = 0;
    auto matches = hashtag.globalMatch(text);
    while (matches.hasNext()) {
        matches.next();
        ++count;
    }
    return count;
}

int linkCount(const QString &text, const Network &network)
{
    QSet<QString> distinct;
    for (const Entity &link : linksIn(text, network))
        distinct.insert(text.mid(link.start, link.end - link.start));
    return int(distinct.size());
}

Fit fitOn(const QString &caption, const Network &network)
{
    Fit fit;
    fit.network = network;
    fit.length = length(caption, network);
    if (network.maxBytes > 0)
        fit.bytes = caption.toUtf8().size();
    if (network.maxHashtags > 0)
        fit.hashtags = hashtagCount(caption);
    if (network.maxLinks > 0)
        fit.links = linkCount(caption, network);
    for (const QChar c : network.forbidden)
        if (caption.contains(c) && !fit.forbiddenFound.contains(c))
            fit.forbiddenFound.append(c);
    return fit;
}

QList<Fit> check(const QString &caption, const QList<Network> &networks)
{
    QList<Fit> fits;
    fits.reserve(networks.size());
    for (const Network &network : networks)
        fits.append(fitOn(caption, network));
    return fits;
}

QList<Fit> checkAltText(const QString &description, const QList<Network> &networks)
{
    QList<Fit> fits;
    for (const Network &network : networks) {
        if (network.altTextLimit <= 0)
            continue;
        // A description is plain text to every network: no link or emoji rule.
        Network rule;
        rule.id = network.id;
        rule.name = network.name;
        rule.shortName = network.shortName;
        rule.counting = network.altTextCounting;
        rule.limit = network.altTextLimit;
        Fit fit;
        fit.network = rule;
        fit.length = length(description, rule.counting);
        fits.append(fit);
    }
    return fits;
}

} // namespace CaptionLength
