/*
 * Pins down how raw bytes are decoded into a kind and a set of string entries, or refused with an
 * error. One data table feeds a single test that checks both outcomes, and a second test probes
 * the size limit from both sides. No files or network are involved.
 */
#include "Services/RemoteConfig/Client/ConfigDocument.h"

#include <QTest>

using Kind = ConfigDocument::Kind;

class TestConfigDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        // The enum is carried as an int, which needs no metatype. Rows that must fail hold 0 here,
        // and decodes() returns before looking at it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entries"); // "key=value;…" sorted, for the ok rows

        // The value of "a" is itself JSON text and has to come out as that text, unparsed.
        QTest::newRow("entries") << QByteArray("{\"entries\":{\"b\":\"2\",\"a\":\"{\\\"x\\\":1}\"}}") << true << int(Kind::Entries)
                                 << R"(a={"x":1};b=2)";
        QTest::newRow("no entries at all") << QByteArray(R"({"entries":{}})") << true << int(Kind::Entries) << "";
        QTest::newRow("other members ignored")
            << QByteArray(R"({"entries":{"a":"1"},"templateVersion":"7","state":"UPDATE","x":[1]})") << true
            << int(Kind::Entries) << "a=1";
        QTest::newRow("NO_CHANGE without entries") << QByteArray(R"({"state":"NO_CHANGE"})") << true
                                                   << int(Kind::NoChange) << "";
        QTest::newRow("NO_TEMPLATE is empty") << QByteArray(R"({"state":"NO_TEMPLATE","templateVersion":3})") << true
                                              << int(Kind::Empty) << "";
        // The state outranks the entries: "a" is present in the input but must not be in the
        // result.
        QTest::newRow("EMPTY_CONFIG ignores stray entries")
            << QByteArray(R"({"state":"EMPTY_CONFIG","entries":{"a":"1"}})") << true << int(Kind::Empty) << "";

        QTest::newRow("not JSON") << QByteArray("entries: {}") << false << 0 << "";
        QTest::newRow("empty body") << QByteArray() << false << 0 << "";
        QTest::newRow("trailing garbage") << QByteArray(R"({"entries":{}} x)") << false << 0 << "";
        QTest::newRow("an array") << QByteArray(R"([{"entries":{}}])") << false << 0 << "";
        QTest::newRow("entries missing") << QByteArray(R"({"entry":{}})") << false << 0 << "";
        QTest::newRow("entries an array") << QByteArray(R"({"entries":["a","b"]})") << false << 0 << "";
        QTest::newRow("entries a string") << QByteArray(R"({"entries":"{}"})") << false << 0 << "";
        // One value that is not a string refuses the whole document, although "a" alone would be
        // fine.
        QTest::newRow("a number value") << QByteArray(R"({"entries":{"a":"1","b":2}})") << false << 0 << "";
        QTest::newRow("an object value") << QByteArray(R"({"entries":{"a":{"x":1}}})") << false << 0 << "";
        QTest::newRow("a null value") << QByteArray(R"({"entries":{"a":null}})") << false << 0 << "";
        QTest::newRow("state not a string") << QByteArray(R"({"state":1,"entries":{}})") << false << 0 << "";
        // The same state passes in "other members ignored", where entries come with it.
        QTest::newRow("unknown state needs entries") << QByteArray(R"({"state":"UPDATE"})") << false << 0 << "";
    }

    void decodes()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        QFETCH(int, kind);
        QFETCH(QString, entries);

        const Result<ConfigDocument> result = ConfigDocument::decode(input);
        QCOMPARE(result.ok(), ok);
        if (!ok) {
            // Each refused row must give this same code and some text; there is no value to
            // compare after that.
            QCOMPARE(result.error().code, 123);
            QVERIFY(!result.error().description.isEmpty());
            return;
        }
        QCOMPARE(int(result.value().kind), kind);
        QStringList pairs;
        for (auto it = result.value().entries.cbegin(); it != result.value().entries.cend(); ++it)
            pairs << it.key() + QLatin1Char('=') + it.value();
        // Sorting makes the comparison independent of the container's order: entries b and a are
        // compared as "a=…;b=2".
        pairs.sort();
        QCOMPARE(pairs.join(QLatin1Char(';')), entries);
    }

    void sizeCapIsOneMebibyte()
    {
        const QByteArray head = "{\"entries\":{\"pad\":\"";
        const QByteArray tail = "\"}}";
        // The head takes 19 bytes and the tail 3, so 1048554 padding bytes bring the document to
        // exactly 1048576.
        QByteArray atCap = head + QByteArray(ConfigDocument::MaxBytes - head.size() - tail.size(), 'x') + tail;
        QCOMPARE(atCap.size(), 1024 * 1024);
        QVERIFY(ConfigDocument::decode(atCap).ok());
        // The extra byte goes inside the string, so the JSON stays valid and only the size can be
        // the reason for the refusal.
        atCap.insert(head.size(), 'x');
        QVERIFY(!ConfigDocument::decode(atCap).ok());
    }
};

QTEST_GUILESS_MAIN(TestConfigDocument)
#include "tst_configdocument.moc"
