// Caption lengths as each network counts them, by the rules of the bundled
// table (the configuration's "network_limits"), and the table's own decoding.

#include "Services/Captions/CaptionLength.h"
#include "Services/Captions/NetworkTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using CaptionLength::Counting;
using CaptionLength::Fit;
using CaptionLength::Network;

namespace {
// The piece may be a whole emoji sequence, so the count is of pieces and not of characters:
// repeated(flag, 300) has 600 code points.
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The tags are numbered from 1 and so all differ, which keeps the count right whether or not
// repeated tags would be merged.
QString hashtags(int count)
{
    QStringList tags;
    for (int i = 1; i <= count; ++i)
        tags.append(QStringLiteral("#tag%1").arg(i));
    return QStringLiteral("Sunday market ") + tags.join(QLatin1Char(' '));
}

// An unknown id falls through to a default-constructed Network. The tests that compare the id they
// get back with the one they asked for catch a misspelt or removed row that way.
Network bundledNetwork(const QString &id)
{
    for (const Network &network : NetworkTable::bundled())
        if (network.id == id)
            return network;
    return {};
}

Fit fitOn(const QString &caption, const QString &id)
{
    return CaptionLength::fitOn(caption, bundledNetwork(id));
}

// Three emoji of 4 bytes and two joiners of 3 bytes make the 18 bytes: 12 + 6.
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 5 code points, 18 bytes
const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");                          // 2 code points, 8 bytes
const QString grin = QStringLiteral("\U0001F600");                                   // 4 bytes
} // namespace

// Each test runs once for every row its _data function adds. The tests start with plain counting,
// go on to each network's rule and limit, then to the extra rules on bytes, hashtags, links and
// refused characters, and end with alt text and the table. Nearly all of them look networks up in
// the bundled table, so changing a limit there means changing the rows here.
class TestCaptionLength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One text is given four expected lengths side by side, so a row shows where the ways of
    // counting part from each other.
    void eachWayOfCounting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("x");         // twitter-text v3 weighted, links aside
        QTest::addColumn<int>("graphemes"); // Bluesky, Mastodon
        QTest::addColumn<int>("codePoints");
        QTest::addColumn<int>("bytes"); // UTF-8 as written

        QTest::newRow("ASCII") << QStringLiteral("Golden hour") << 11 << 11 << 11 << 11;
        QTest::newRow("CJK weighs 2") << QStringLiteral("你好世界") << 8 << 4 << 4 << 12;
        // The three letters take 2 bytes each and the two spaces 1 each, hence 8 bytes for 5
        // characters.
        QTest::newRow("Latin, Greek, Cyrillic weigh 1") << QStringLiteral("é α ж") << 5 << 5 << 5 << 8;
        // Of the ten characters, the two quotes and the dash take 3 bytes each: 9 + 7 = 16.
        QTest::newRow("curly quotes and dashes weigh 1")
            << QStringLiteral("\u201Cyes\u201D \u2014 no") << 10 << 10 << 10 << 16;
        // The weighted count takes the whole joined sequence as one emoji of weight 2, not 2 for
        // each of its three people.
        QTest::newRow("emoji ZWJ family: one sequence") << family << 2 << 1 << 5 << 18;
        QTest::newRow("emoji with skin tone") << QStringLiteral("\U0001F44D\U0001F3FD") << 2 << 1 << 2 << 8;
        QTest::newRow("flag: two regional indicators") << flag << 2 << 1 << 2 << 8;
        // The digit is 1 byte, the selector and the enclosing mark 3 each, so 7 bytes, yet it
        // weighs 2 like any other emoji.
        QTest::newRow("keycap") << QStringLiteral("1\uFE0F\u20E3") << 2 << 1 << 3 << 7;
        QTest::newRow("heart with presentation selector") << QStringLiteral("\u2764\uFE0F") << 2 << 1 << 2 << 6;
        // The sign has no presentation selector here, so it counts as a text character of weight
        // 1; the heart above has one and weighs 2.
        QTest::newRow("text copyright sign weighs 1") << QStringLiteral("\u00A9 2026") << 6 << 6 << 6 << 7;
        // The text has 5 code points, but composing e with its accent gives 4. Bytes are taken
        // before composing: 4 letters and a 2-byte accent make 6, where the composed form would
        // have 5.
        QTest::newRow("combining acute composes (NFC); bytes as written")
            << QStringLiteral("cafe\u0301") << 4 << 4 << 4 << 6;
        // With nothing to compose into, the mark stays a code point of its own and only the
        // grapheme count sees one character.
        QTest::newRow("combining mark without a composed form") << QStringLiteral("q\u0307") << 2 << 1 << 2 << 3;
        QTest::newRow("empty") << QString() << 0 << 0 << 0 << 0;
    }

    void eachWayOfCounting()
    {
        QFETCH(QString, text);
        QFETCH(int, x);
        QFETCH(int, graphemes);
        QFETCH(int, codePoints);
        QFETCH(int, bytes);
        QCOMPARE(CaptionLength::length(text, Counting::twitterWeighted), x);
        QCOMPARE(CaptionLength::length(text, Counting::graphemes), graphemes);
        QCOMPARE(CaptionLength::length(text, Counting::codePoints), codePoints);
        QCOMPARE(CaptionLength::length(text, Counting::utf8Bytes), bytes);
    }

    // Each network's documented rule: X's weighted count with links at 23;
    // Threads' characters with emoji as their UTF-8 bytes; Bluesky's
    // graphemes; Mastodon's graphemes with http(s) links at 23 and a mention
    // by its @user part; YouTube's bytes; the rest code points.
    void eachNetworksRule_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");

        // 51 characters as written and all ASCII, so a count of 23 can't be mistaken for the real
        // length, and size() equals the number of code points.
        const QString longUrl = QStringLiteral("https://example.com/spring/collection/2026?ref=feed");
        QTest::newRow("X: a URL at the end counts 23") << "x" << QStringLiteral("new drop ") + longUrl << 9 + 23;
        // The text is 4 characters, the link 23 and the full stop 1, so the link must end before
        // the punctuation that closes the sentence.
        QTest::newRow("X: a bare domain counts 23, the full stop after it not")
            << "x" << QStringLiteral("see quillora.app.") << 4 + 23 + 1;
        // A link shorter than 23 is counted up: a.com has 5 characters and still costs 23. The
        // total is 51.
        QTest::newRow("X: two links") << "x" << QStringLiteral("a.com and https://b.org/x") << 23 + 5 + 23;
        QTest::newRow("X: CJK and a family") << "x" << QStringLiteral("東京") + family << 4 + 2;
        // The 23 here is the plain number of characters, 20 for the mention and 3 for the rest,
        // and not a link's fixed length. Were the domain taken for a link, the result would be 31.
        QTest::newRow("X: a mention as written") << "x" << QStringLiteral("@ana@mastodon.social hi") << 23;

        QTest::newRow("Instagram: code points, a family is 5") << "instagram" << family << 5;
        QTest::newRow("Instagram: a URL as written") << "instagram" << longUrl << int(longUrl.size());
        QTest::newRow("Instagram: combining acute composes") << "instagram" << QStringLiteral("cafe\u0301") << 4;

        QTest::newRow("Threads: plain text") << "threads" << QStringLiteral("Golden hour") << 11;
        // Only the emoji is counted in bytes; the three characters before it count one each.
        QTest::newRow("Threads: an emoji is its 4 bytes") << "threads" << QStringLiteral("hi ") + grin << 3 + 4;
        QTest::newRow("Threads: a ZWJ family is its 18 bytes") << "threads" << family << 18;
        QTest::newRow("Threads: a flag is its 8 bytes") << "threads" << flag << 8;
        QTest::newRow("Threads: a keycap is its 7 bytes") << "threads" << QStringLiteral("1\uFE0F\u20E3") << 7;
        // These four characters are 12 bytes in UTF-8, so counting bytes for everything outside
        // ASCII would fail here.
        QTest::newRow("Threads: CJK is no emoji") << "threads" << QStringLiteral("你好世界") << 4;
        // Taken for an emoji, the sign would cost its 2 bytes and the total would be 7.
        QTest::newRow("Threads: text-default © is no emoji") << "threads" << QStringLiteral("\u00A9 2026") << 6;
        // Outside emoji the count is by code points, so this is 2 here but 1 for Bluesky below.
        QTest::newRow("Threads: combining mark, two code points") << "threads" << QStringLiteral("q\u0307") << 2;

        QTest::newRow("Bluesky: a family is one") << "bluesky" << family << 1;
        QTest::newRow("Bluesky: a flag is one") << "bluesky" << flag << 1;
        QTest::newRow("Bluesky: combining mark is one") << "bluesky" << QStringLiteral("q\u0307") << 1;
        QTest::newRow("Bluesky: a URL as written") << "bluesky" << QStringLiteral("at https://bsky.app") << 19;

        // The server part is dropped, leaving @ana at 4 and the rest at 3, the same 7 as the local
        // mention in the next row.
        QTest::newRow("Mastodon: a remote mention counts @user")
            << "mastodon" << QStringLiteral("@ana@mastodon.social hi") << 7;
        QTest::newRow("Mastodon: a local mention as it is") << "mastodon" << QStringLiteral("@ana hi") << 7;
        QTest::newRow("Mastodon: a URL at the end counts 23")
            << "mastodon" << QStringLiteral("read ") + longUrl << 5 + 23;
        // Here a link needs its http or https scheme, unlike on X, so the domain counts its own 11
        // characters.
        QTest::newRow("Mastodon: a bare domain is text") << "mastodon" << QStringLiteral("see example.com") << 15;
        // An @ right after a letter starts no mention, so the whole address counts as written: 5 +
        // 15.
        QTest::newRow("Mastodon: an e-mail address is no mention")
            << "mastodon" << QStringLiteral("mail ana@example.org") << 20;
        QTest::newRow("Mastodon: a family is one grapheme") << "mastodon" << QStringLiteral("hi ") + family << 4;
        // Both rules apply in one text: the mention shrinks to @bo while the 15-character link
        // grows to 23, for 27 in all.
        QTest::newRow("Mastodon: a mention then a link")
            << "mastodon" << QStringLiteral("@bo@social.example https://x.org/a") << 3 + 1 + 23;

        QTest::newRow("YouTube Shorts: bytes, CJK 3 each") << "youtube_shorts" << QStringLiteral("你好") << 6;
        QTest::newRow("YouTube Shorts: a family is 18") << "youtube_shorts" << family << 18;
        // The same text is 4 on Instagram; a byte count doesn't compose it first, so the accent
        // adds its own 2 bytes.
        QTest::newRow("YouTube Shorts: combining mark as written")
            << "youtube_shorts" << QStringLiteral("cafe\u0301") << 6;

        QTest::newRow("Pinterest: code points") << "pinterest" << flag + QStringLiteral(" Paris") << 8;
        QTest::newRow("Facebook: code points") << "facebook" << QStringLiteral("Golden hour") << 11;
        QTest::newRow("TikTok: code points") << "tiktok" << family << 5;
        QTest::newRow("LinkedIn: code points") << "linkedin" << QStringLiteral("東京") << 2;
    }

    void eachNetworksRule()
    {
        QFETCH(QString, network);
        QFETCH(QString, text);
        QFETCH(int, length);
        const Network rule = bundledNetwork(network);
        // Guards against the empty Network that the lookup gives for an unknown id, which would
        // otherwise show up only as a puzzling length.
        QCOMPARE(rule.id, network);
        QCOMPARE(CaptionLength::length(text, rule), length);
    }

    // The last column is the overshoot in the network's own unit, so one character too many can be
    // 1, 2 or 4 over.
    void limitsHoldExactlyAtTheBoundary_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("atLimit");
        QTest::addColumn<QString>("overLimit");
        QTest::addColumn<int>("overflow");

        QTest::newRow("X: 280 ASCII") << "x" << repeated("a", 280) << repeated("a", 281) << 1;
        QTest::newRow("X: 140 CJK") << "x" << repeated("字", 140) << repeated("字", 141) << 2;
        QTest::newRow("X: 140 emoji") << "x" << repeated(QStringLiteral("\U0001F305"), 140)
                                      << repeated(QStringLiteral("\U0001F305"), 141) << 2;
        // The 257 includes the space: 256 + 1 + 23 = 280. One more letter before it gives 281.
        QTest::newRow("X: 257 and a URL at the end")
            << "x" << repeated("a", 256) + " https://example.com/a" << repeated("a", 257) + " https://example.com/a" << 1;
        QTest::newRow("Instagram: 2,200") << "instagram" << repeated("c", 2200) << repeated("c", 2201) << 1;
        QTest::newRow("Threads: 500") << "threads" << repeated("b", 500) << repeated("b", 501) << 1;
        // Each emoji costs 4 bytes, so 125 reach 500 exactly and the next one goes over by 4 at
        // once.
        QTest::newRow("Threads: 125 emoji are 500") << "threads" << repeated(grin, 125) << repeated(grin, 126) << 4;
        // 300 flags are only 2,400 bytes, so it is the grapheme limit and not the 3,000-byte one
        // that the next flag breaks.
        QTest::newRow("Bluesky: 300 flags are 300 graphemes")
            << "bluesky" << repeated(flag, 300) << repeated(flag, 301) << 1;
        QTest::newRow("Mastodon: 500 default") << "mastodon" << repeated("m", 500) << repeated("m", 501) << 1;
        // 476 letters, a space and 23 for the link make 500. The link is 120 characters as
        // written, so counting it in full would give 597.
        QTest::newRow("Mastodon: 477 and a link")
            << "mastodon" << repeated("m", 476) + " https://example.com/" + repeated("p", 100)
            << repeated("m", 477) + " https://example.com/" + repeated("p", 100) << 1;
        QTest::newRow("TikTok: 4,000") << "tiktok" << repeated("d", 4000) << repeated("d", 4001) << 1;
        QTest::newRow("LinkedIn: 3,000") << "linkedin" << repeated("e", 3000) << repeated("e", 3001) << 1;
        QTest::newRow("Facebook: 63,206") << "facebook" << repeated("f", 63206) << repeated("f", 63207) << 1;
        QTest::newRow("Pinterest: 800") << "pinterest" << repeated("p", 800) << repeated("p", 801) << 1;
        // Each é is 2 bytes, so 2,500 of them fill the limit and one more is over by 2.
        QTest::newRow("YouTube Shorts: 5,000 bytes of é")
            << "youtube_shorts" << repeated("é", 2500) << repeated("é", 2501) << 2;
    }

    void limitsHoldExactlyAtTheBoundary()
    {
        QFETCH(QString, network);
        QFETCH(QString, atLimit);
        QFETCH(QString, overLimit);
        QFETCH(int, overflow);
        const Fit fits = fitOn(atLimit, network);
        QCOMPARE(fits.network.id, network);
        // Requires equality and not just a fit, so this also pins the limit stored in the bundled
        // table.
        QCOMPARE(fits.length, fits.network.limit);
        QVERIFY(fits.fits());
        const Fit over = fitOn(overLimit, network);
        QVERIFY(!over.fits());
        QCOMPARE(over.overflow(), overflow);
    }

    void blueskyLimitsBytesToo()
    {
        // 166 families: 166 graphemes but 2,988 bytes; one more is 3,006.
        const Fit fits = fitOn(repeated(family, 166), QStringLiteral("bluesky"));
        QCOMPARE(fits.length, 166);
        QCOMPARE(fits.bytes, 2988);
        QVERIFY(fits.fits());
        const Fit over = fitOn(repeated(family, 167), QStringLiteral("bluesky"));
        // 167 graphemes are far below 300, so the character overflow stays 0 and the 6 bytes over
        // are alone in making fits() false.
        QCOMPARE(over.overflow(), 0);
        QCOMPARE(over.overBytes(), 6);
        QVERIFY(!over.fits());
        // Exactly 3,000 bytes fit: 150 families and 75 emoji of 4 bytes.
        const Fit exactly = fitOn(repeated(family, 150) + repeated(grin, 75), QStringLiteral("bluesky"));
        QCOMPARE(exactly.bytes, 3000);
        QVERIFY(exactly.fits());
    }

    void instagramAllowsFiveHashtags()
    {
        QCOMPARE(CaptionLength::hashtagCount(hashtags(5)), 5);
        QVERIFY(fitOn(hashtags(5), QStringLiteral("instagram")).fits());
        const Fit over = fitOn(hashtags(6), QStringLiteral("instagram"));
        QVERIFY(!over.fits());
        // The caption is short, so its length is no problem; fits() must turn false for the sixth
        // hashtag alone.
        QCOMPARE(over.overflow(), 0);
        QCOMPARE(over.extraHashtags(), 1);
        // Only Instagram has the rule.
        QVERIFY(fitOn(hashtags(6), QStringLiteral("threads")).fits());
    }

    void threadsAllowsFiveDistinctLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("fits");
        QStringList five;
        for (int i = 1; i <= 5; ++i)
            five << QStringLiteral("https://shop.example/%1").arg(i);
        QTest::newRow("five") << five.join(' ') << 5 << true;
        // The sixth link has no scheme and still counts, which takes the text one past the limit.
        QTest::newRow("six") << five.join(' ') + " www.instagram.com" << 6 << false;
        // Repeats of the same address count once, so it is the number of different links that is
        // limited.
        QTest::newRow("one link six times") << repeated("https://a.example/x ", 6) << 1 << true;
    }

    void threadsAllowsFiveDistinctLinks()
    {
        QFETCH(QString, text);
        QFETCH(int, links);
        QFETCH(bool, fits);
        const Fit fit = fitOn(text, QStringLiteral("threads"));
        QCOMPARE(fit.links, links);
        QCOMPARE(fit.fits(), fits);
        QCOMPARE(fit.extraLinks(), fits ? 0 : 1);
    }

    void youtubeRefusesAngleBrackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("none") << QStringLiteral("Summer in Lisbon") << QString();
        QTest::newRow("a heart") << QStringLiteral("Lisbon <3") << QStringLiteral("<");
        // The text has > first and twice, yet the result lists < first and each character once. It
        // follows neither the order nor the number of appearances.
        QTest::newRow("both, each once") << QStringLiteral("a -> b <- c >") << QStringLiteral("<>");
    }

    void youtubeRefusesAngleBrackets()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        const Fit fit = fitOn(text, QStringLiteral("youtube_shorts"));
        QCOMPARE(fit.forbiddenFound, found);
        // The captions are short, so a refused character is the only thing that can make them not
        // fit.
        QCOMPARE(fit.fits(), found.isEmpty());
        QVERIFY(fitOn(text, QStringLiteral("x")).fits()); // only YouTube refuses them
    }

    void whatCountsAsAHashtag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("two") << QStringLiteral("#sunset at the #beach") << 2;
        QTest::newRow("unicode words") << QStringLiteral("#café #東京 #привет") << 3;
        // A # right after a letter or a slash starts no hashtag, which keeps names such as C# and
        // link fragments out of the count.
        QTest::newRow("# inside a word or a URL fragment") << QStringLiteral("a#b C#minor https://x.com/#top") << 0;
        // Digits may be part of a tag, but at least one other character is needed: #top10 counts,
        // #2026 doesn't.
        QTest::newRow("not digits alone") << QStringLiteral("#1 #2026 #top10") << 1;
        QTest::newRow("not a lone #") << QStringLiteral("# and ##") << 0;
        // The wide form of the sign, as typed with East Asian keyboards, starts a hashtag just as
        // # does.
        QTest::newRow("full-width sign") << QStringLiteral("＃夏") << 1;
        QTest::newRow("after punctuation") << QStringLiteral("(#retro),#film") << 2;
    }

    void whatCountsAsAHashtag()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(CaptionLength::hashtagCount(text), count);
    }

    // The lengths close in on each limit from both sides: X and Instagram take 501 but not 1,001,
    // Mastodon takes 1,001 but not 1,501, and Bluesky takes 2,000 but not 2,001.
    void altTextHasItsOwnLimits_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("over"); // networks it does not fit, in table order
        QTest::newRow("500 fits everywhere") << repeated("a", 500) << QStringList();
        QTest::newRow("501: over on Pinterest") << repeated("a", 501) << QStringList{"pinterest"};
        QTest::newRow("1,001: X and Instagram too")
            << repeated("a", 1001) << QStringList{"x", "instagram", "pinterest"};
        QTest::newRow("1,501: Mastodon too")
            << repeated("a", 1501) << QStringList{"x", "instagram", "mastodon", "pinterest"};
        // 2,000 graphemes here are 10,000 code points and 36,000 bytes, so Bluesky fits only
        // because its 3,000-byte caption limit isn't applied to alt text.
        QTest::newRow("2,000 families: Bluesky counts graphemes")
            << repeated(family, 2000) << QStringList{"x", "instagram", "mastodon", "pinterest"};
        QTest::newRow("2,001: over everywhere")
            << repeated("a", 2001) << QStringList{"x", "instagram", "bluesky", "mastodon", "pinterest"};
    }

    void altTextHasItsOwnLimits()
    {
        QFETCH(QString, description);
        QFETCH(QStringList, over);
        QStringList networks;
        QStringList notFitting;
        for (const Fit &fit : CaptionLength::checkAltText(description, NetworkTable::bundled())) {
            networks << fit.network.id;
            if (!fit.fits())
                notFitting << fit.network.id;
        }
        // Networks without an alt text limit get no entry at all, so five of the table's ten
        // appear, in table order.
        QCOMPARE(networks, (QStringList{"x", "instagram", "bluesky", "mastodon", "pinterest"}));
        QCOMPARE(notFitting, over);
    }

    void theBundledTable()
    {
        QStringList ids;
        QStringList shown;
        for (const Network &network : NetworkTable::bundled()) {
            ids << network.id;
            if (network.shownByDefault)
                shown << network.id;
        }
        // Order counts as well as content, since the other lists and checks follow the table's
        // order.
        QCOMPARE(ids, (QStringList{"x", "instagram", "threads", "bluesky", "tiktok", "linkedin", "mastodon",
                                   "facebook", "pinterest", "youtube_shorts"}));
        QCOMPARE(shown, (QStringList{"x", "instagram", "threads", "bluesky", "tiktok", "linkedin"}));
        QVERIFY(bundledNetwork(QStringLiteral("mastodon")).userLimit);
        QCOMPARE(bundledNetwork(QStringLiteral("pinterest")).titleLimit, 100);
        // check() gives a result for every network in the table, including the four not shown by
        // default; choosing which to show is left to the caller.
        QCOMPARE(CaptionLength::check(QStringLiteral("fits"), NetworkTable::bundled()).size(), ids.size());
    }

    void tableDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // empty: decodes
        // Left without its closing brace so that a row can append further members before closing
        // it. On its own it holds just the required ones.
        const QByteArray row = R"({"id":"n","name":"N","badge":"N","counting":"graphemes","limit":100)";
        QTest::newRow("required members only") << "[" + row + "}]" << QString();
        QTest::newRow("unknown members ignored") << "[" + row + R"(,"colour":"red"}])" << QString();
        QTest::newRow("empty list") << QByteArray("[]") << QString();
        QTest::newRow("not a list") << QByteArray(R"({"id":"n"})") << "not an array";
        // For a refused table the second column is a piece of the expected message, enough to show
        // that the right member or value was blamed.
        QTest::newRow("badge missing")
            << QByteArray(R"([{"id":"n","name":"N","counting":"graphemes","limit":1}])") << "badge";
        QTest::newRow("unknown counting")
            << QByteArray(R"([{"id":"n","name":"N","badge":"N","counting":"words","limit":1}])") << "words";
        QTest::newRow("limit 0")
            << QByteArray(R"([{"id":"n","name":"N","badge":"N","counting":"graphemes","limit":0}])") << "above 0";
        QTest::newRow("fractional limit")
            << QByteArray(R"([{"id":"n","name":"N","badge":"N","counting":"graphemes","limit":2.5}])") << "whole";
        QTest::newRow("negative alt text") << "[" + row + R"(,"alt_text":-1}])" << "out of range";
        QTest::newRow("a flag as text") << "[" + row + R"(,"shown":"yes"}])" << "boolean";
        QTest::newRow("unknown mention rule") << "[" + row + R"(,"mentions":"drop"}])" << "drop";
        QTest::newRow("empty id")
            << QByteArray(R"([{"id":"","name":"N","badge":"N","counting":"graphemes","limit":1}])") << "empty";
        // Both rows are valid by themselves; the table is refused because an id must name one
        // network only.
        QTest::newRow("the same id twice") << "[" + row + "}," + row + "}]" << "twice";
    }

    void tableDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // Passes an object on as an object, so that the "not a list" row is refused by fromJson
        // itself and not by the test's own conversion.
        const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        const Result<QList<Network>> table = NetworkTable::fromJson(value);
        QCOMPARE(table.ok(), error.isEmpty());
        if (!table.ok())
            QVERIFY2(table.error().description.contains(error), qPrintable(table.error().description));
    }
};

// Runs without an application object, so neither the counting nor the bundled table may come to
// depend on one.
QTEST_APPLESS_MAIN(TestCaptionLength)
#include "tst_captionlength.moc"
