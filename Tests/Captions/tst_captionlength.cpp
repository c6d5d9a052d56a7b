// Caption lengths as each network counts them.

#include "Services/Captions/CaptionLength.h"

#include <QTest>

using CaptionLength::Counting;

namespace {
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

QString hashtags(int count)
{
    QStringList tags;
    for (int i = 1; i <= count; ++i)
        tags.append(QStringLiteral("#tag%1").arg(i));
    return QStringLiteral("Sunday market ") + tags.join(QLatin1Char(' '));
}

CaptionLength::Fit fitOn(const QString &caption, const QString &network)
{
    for (const CaptionLength::Fit &fit : CaptionLength::check(caption)) {
        if (fit.network.id == network)
            return fit;
    }
    return {};
}
} // namespace

class TestCaptionLength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachWayOfCounting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("x");         // twitter-text v3 weighted
        QTest::addColumn<int>("graphemes"); // Bluesky
        QTest::addColumn<int>("codePoints");

        QTest::newRow("ASCII") << QStringLiteral("Golden hour") << 11 << 11 << 11;
        QTest::newRow("CJK weighs 2") << QStringLiteral("你好世界") << 8 << 4 << 4;
        QTest::newRow("Latin, Greek, Cyrillic weigh 1") << QStringLiteral("é α ж") << 5 << 5 << 5;
        QTest::newRow("curly quotes and dashes weigh 1")
            << QStringLiteral("\u201Cyes\u201D \u2014 no") << 10 << 10 << 10;
        QTest::newRow("emoji ZWJ family: one sequence")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 2 << 1 << 5;
        QTest::newRow("emoji with skin tone") << QStringLiteral("\U0001F44D\U0001F3FD") << 2 << 1 << 2;
        QTest::newRow("flag: two regional indicators") << QStringLiteral("\U0001F1EB\U0001F1F7") << 2 << 1 << 2;
        QTest::newRow("keycap") << QStringLiteral("1\uFE0F\u20E3") << 2 << 1 << 3;
        QTest::newRow("heart with presentation selector") << QStringLiteral("\u2764\uFE0F") << 2 << 1 << 2;
        QTest::newRow("text copyright sign weighs 1") << QStringLiteral("\u00A9 2026") << 6 << 6 << 6;
        QTest::newRow("URL counts 23") << QStringLiteral("shop at https://example.com/spring/collection/2026?ref=ig")
                                       << 8 + 23 << 57 << 57;
        QTest::newRow("bare domain counts 23, the full stop after it not")
            << QStringLiteral("see quillora.app.") << 4 + 23 + 1 << 17 << 17;
        QTest::newRow("combining acute composes (NFC)") << QStringLiteral("cafe\u0301") << 4 << 4 << 4;
        QTest::newRow("combining mark without a composed form")
            << QStringLiteral("q\u0307") << 2 << 1 << 2;
        QTest::newRow("empty") << QString() << 0 << 0 << 0;
    }

    void eachWayOfCounting()
    {
        QFETCH(QString, text);
        QFETCH(int, x);
        QFETCH(int, graphemes);
        QFETCH(int, codePoints);
        QCOMPARE(CaptionLength::length(text, Counting::twitterWeighted), x);
        QCOMPARE(CaptionLength::length(text, Counting::graphemes), graphemes);
        QCOMPARE(CaptionLength::length(text, Counting::codePoints), codePoints);
    }

    void limitsHoldExactlyAtTheBoundary_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("atLimit");
        QTest::addColumn<QString>("overLimit");
        QTest::addColumn<int>("overflow");

        QTest::newRow("X: 280 ASCII") << QStringLiteral("x") << repeated(QStringLiteral("a"), 280) << repeated(QStringLiteral("a"), 281) << 1;
        QTest::newRow("X: 140 CJK") << QStringLiteral("x") << repeated(QStringLiteral("字"), 140) << repeated(QStringLiteral("字"), 141) << 2;
        QTest::newRow("X: 140 emoji") << QStringLiteral("x") << repeated(QStringLiteral("\U0001F305"), 140)
                                      << repeated(QStringLiteral("\U0001F305"), 141) << 2;
        QTest::newRow("Threads: 500") << QStringLiteral("threads") << repeated(QStringLiteral("b"), 500)
                                      << repeated(QStringLiteral("b"), 501) << 1;
        QTest::newRow("Bluesky: 300 flags are 300 graphemes")
            << QStringLiteral("bluesky") << repeated(QStringLiteral("\U0001F1EB\U0001F1F7"), 300)
            << repeated(QStringLiteral("\U0001F1EB\U0001F1F7"), 301) << 1;
        QTest::newRow("Instagram: 2,200") << QStringLiteral("instagram") << repeated(QStringLiteral("c"), 2200)
                                          << repeated(QStringLiteral("c"), 2201) << 1;
        QTest::newRow("TikTok: 4,000") << QStringLiteral("tiktok") << repeated(QStringLiteral("d"), 4000)
                                       << repeated(QStringLiteral("d"), 4001) << 1;
        QTest::newRow("LinkedIn: 3,000") << QStringLiteral("linkedin") << repeated(QStringLiteral("e"), 3000)
                                         << repeated(QStringLiteral("e"), 3001) << 1;
    }

    void limitsHoldExactlyAtTheBoundary()
    {
        QFETCH(QString, network);
        QFETCH(QString, atLimit);
        QFETCH(QString, overLimit);
        QFETCH(int, overflow);
        const CaptionLength::Fit fits = fitOn(atLimit, network);
        QCOMPARE(fits.network.id, network);
        QVERIFY(fits.fits());
        QCOMPARE(fits.length, fits.network.limit);
        const CaptionLength::Fit over = fitOn(overLimit, network);
        QVERIFY(!over.fits());
        QCOMPARE(over.overflow(), overflow);
    }

    void instagramAllowsThirtyHashtags()
    {
        QCOMPARE(CaptionLength::hashtagCount(hashtags(30)), 30);
        QVERIFY(fitOn(hashtags(30), QStringLiteral("instagram")).fits());
        const CaptionLength::Fit over = fitOn(hashtags(31), QStringLiteral("instagram"));
        QVERIFY(!over.fits());
        QCOMPARE(over.overflow(), 0);
        QCOMPARE(over.extraHashtags(), 1);
        // Only Instagram has the rule.
        QVERIFY(fitOn(hashtags(31), QStringLiteral("threads")).fits());
    }

    void whatCountsAsAHashtag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("two") << QStringLiteral("#sunset at the #beach") << 2;
        QTest::newRow("unicode words") << QStringLiteral("#café #東京 #привет") << 3;
        QTest::newRow("not inside a word or a URL fragment") << QStringLiteral("a#b https://x.com/#top") << 0;
        QTest::newRow("not digits alone") << QStringLiteral("#1 #2026 #top10") << 1;
        QTest::newRow("not a lone #") << QStringLiteral("# and ##") << 0;
        QTest::newRow("full-width sign") << QStringLiteral("＃夏") << 1;
    }

    void whatCountsAsAHashtag()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(CaptionLength::hashtagCount(text), count);
    }

    void everyNetworkIsOneRow()
    {
        QStringList ids;
        for (const CaptionLength::Network &network : CaptionLength::networks())
            ids.append(network.id);
        QCOMPARE(ids, QStringList({QStringLiteral("x"), QStringLiteral("threads"), QStringLiteral("bluesky"),
                                   QStringLiteral("instagram"), QStringLiteral("tiktok"), QStringLiteral("linkedin")}));
        QCOMPARE(CaptionLength::check(QStringLiteral("fits")).size(), ids.size());
    }
};

QTEST_APPLESS_MAIN(TestCaptionLength)
#include "tst_captionlength.moc"
