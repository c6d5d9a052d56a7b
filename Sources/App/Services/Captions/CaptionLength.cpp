#include "Services/Captions/CaptionLength.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace CaptionLength {
namespace {

// twitter-text v3: these ranges weigh 1 (100 on its scale of 100), all else 2.
bool isLightCodePoint(char32_t c)
{
    return c <= 0x10FF || (c >= 0x2000 && c <= 0x200D) || (c >= 0x2010 && c <= 0x201F)
           || (c >= 0x2032 && c <= 0x2037);
}

constexpr int UrlWeight = 23;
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
bool isEmojiSequence(const QList<char32_t> &cluster)
{
    if (cluster.isEmpty())
        return false;
    const char32_t first = cluster.first();
    const bool keycap = cluster.contains(0x20E3);
    const bool emojiPresentation = cluster.contains(0xFE0F);
    if (keycap)
        return true;
    if (!isPictographic(first))
        return false;
    // Text-default symbols (©, ↔, ▶ …) count as emoji only with U+FE0F; the
    // emoji blocks always do.
    const bool alwaysEmoji = first >= 0x1F000 || (first >= 0x2600 && first <= 0x27BF) || first == 0x2B50
                             || first == 0x2B55 || first == 0x231A || first == 0x231B || first == 0x23F0
                             || first == 0x23F3;
    return alwaysEmoji || emojiPresentation;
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

int weightOfCodePoints(QStringView text)
{
    int weight = 0;
    for (const char32_t c : text.toUcs4())
        weight += isLightCodePoint(c) ? 1 : 2;
    return weight;
}

int twitterWeight(QStringView text)
{
    int weight = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView cluster = text.mid(start, end - start);
        const QList<uint> ucs4 = cluster.toUcs4();
        const QList<char32_t> points(ucs4.begin(), ucs4.end());
        weight += isEmojiSequence(points) ? EmojiWeight : weightOfCodePoints(cluster);
        start = end;
    }
    return weight;
}

int twitterLength(const QString &input)
{
    const QString text = input.normalized(QString::NormalizationForm_C);
    int weight = 0;
    qsizetype position = 0;
    auto matches = urlPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch url = matches.next();
        weight += twitterWeight(QStringView(text).mid(position, url.capturedStart() - position));
        weight += UrlWeight;
        position = url.capturedEnd();
    }
    return weight + twitterWeight(QStringView(text).mid(position));
}

} // namespace

const QList<Network> &networks()
{
    static const QList<Network> table{
        // id, name, badge, counting, limit, most hashtags
        {QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("X"), Counting::twitterWeighted, 280, 0},
        {QStringLiteral("threads"), QStringLiteral("Threads"), QStringLiteral("Thr"), Counting::codePoints, 500, 0},
        {QStringLiteral("bluesky"), QStringLiteral("Bluesky"), QStringLiteral("Bsky"), Counting::graphemes, 300, 0},
        {QStringLiteral("instagram"), QStringLiteral("Instagram"), QStringLiteral("IG"), Counting::codePoints, 2200,
         30},
        {QStringLiteral("tiktok"), QStringLiteral("TikTok"), QStringLiteral("TT"), Counting::codePoints, 4000, 0},
        {QStringLiteral("linkedin"), QStringLiteral("LinkedIn"), QStringLiteral("in"), Counting::codePoints, 3000,
         0},
    };
    return table;
}

int length(const QString &text, Counting counting)
{
    switch (counting) {
    case Counting::twitterWeighted: return twitterLength(text);
    case Counting::graphemes: {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        int count = 0;
        while (finder.toNextBoundary() != -1)
            ++count;
        return count;
    }
    case Counting::codePoints: return int(text.normalized(QString::NormalizationForm_C).toUcs4().size());
    }
    return 0;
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

QList<Fit> check(const QString &caption)
{
    QList<Fit> fits;
    const int hashtags = hashtagCount(caption);
    for (const Network &network : networks()) {
        Fit fit;
        fit.network = network;
        fit.length = length(caption, network.counting);
        fit.hashtags = network.maxHashtags > 0 ? hashtags : 0;
        fits.append(fit);
    }
    return fits;
}

} // namespace CaptionLength
