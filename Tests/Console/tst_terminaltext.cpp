// Text from outside on a terminal: what is escaped, what stays, and that the
// JSON form still parses to the exact text.

#include "Services/Support/TerminalText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using TerminalText::Keep;

// Pins down two ways of making outside text harmless to a terminal. Qt Test runs each _data
// function first, then calls the slot of the same name once per row. One slot compares the escaped
// text with an expected string. The other sends JSON through the escaping, parses it back, and
// then uses the plain-text function to check that the result holds nothing left to escape.
class TestTerminalText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapesWhatATerminalActsOn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("printed");

        // QFETCH reads these back as int, so the enum values are cast here and cast back at the
        // call.
        const int free = int(Keep::tabsAndNewlines), line = int(Keep::tabs), field = int(Keep::nothing);
        QTest::newRow("plain") << QStringLiteral("Golden hour ☀️ #sea") << field << QStringLiteral("Golden hour ☀️ #sea");
        // Backslashes pass unchanged, so the escaped form cannot be turned back into the original
        // without ambiguity.
        QTest::newRow("backslash stays") << QStringLiteral("¯\\_(ツ)_/¯") << field << QStringLiteral("¯\\_(ツ)_/¯");
        QTest::newRow("OSC retitle") << QStringLiteral("a\x1b]0;owned\x07z") << free
                                     << QStringLiteral("a\\x1b]0;owned\\x07z");
        QTest::newRow("CSI clear screen") << QStringLiteral("\x1b[2J\x1b[H") << free << QStringLiteral("\\x1b[2J\\x1b[H");
        QTest::newRow("carriage return") << QStringLiteral("safe\rEVIL") << free << QStringLiteral("safe\\x0dEVIL");
        QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("x") << free << QStringLiteral("\\x00x");
        QTest::newRow("DEL") << QStringLiteral("a\x7f") << free << QStringLiteral("a\\x7f");
        // C1 characters are joined on as QChar: a hex escape in a literal takes every hex digit
        // after it, so \x9b31 would be one character.
        QTest::newRow("C1 CSI") << QStringLiteral("a") + QChar(0x9b) + QStringLiteral("31m") << free
                                << QStringLiteral("a\\u009b31m");
        QTest::newRow("C1 OSC and ST") << QString(QChar(0x9d)) + QStringLiteral("0;x") + QChar(0x9c) << free
                                       << QStringLiteral("\\u009d0;x\\u009c");
        QTest::newRow("right-to-left override") << QStringLiteral("abc") + QChar(0x202e) + QStringLiteral("fed")
                                                << free << QStringLiteral("abc\\u202efed");
        QTest::newRow("isolates") << QString(QChar(0x2066)) + QStringLiteral("x") + QChar(0x2069) << free
                                  << QStringLiteral("\\u2066x\\u2069");
        QTest::newRow("right-to-left mark stays") << QStringLiteral("שלום") + QChar(0x200f) << free
                                                  << QStringLiteral("שלום") + QChar(0x200f);
        QTest::newRow("free text keeps layout") << QStringLiteral("a\tb\nc") << free << QStringLiteral("a\tb\nc");
        // The escape is exactly two digits: \x0a, followed by the ordinary letter c.
        QTest::newRow("a line keeps tabs") << QStringLiteral("a\tb\nc") << line << QStringLiteral("a\tb\\x0ac");
        QTest::newRow("a field keeps neither") << QStringLiteral("a\tb\nc") << field << QStringLiteral("a\\x09b\\x0ac");
        // In UTF-16 the emoji is two surrogates, and both must come through unsplit.
        QTest::newRow("emoji pair intact") << QStringLiteral("\U0001F600\x1b") << field << QStringLiteral("\U0001F600\\x1b");
    }

    void escapesWhatATerminalActsOn()
    {
        QFETCH(QString, text);
        QFETCH(int, keep);
        QFETCH(QString, printed);
        QCOMPARE(TerminalText::inert(text, Keep(keep)), printed);
    }

    void jsonKeepsTheExactTextAndNoRawControl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ESC and BEL") << QStringLiteral("\x1b]0;owned\x07");
        QTest::newRow("DEL") << QStringLiteral("x\x7fy");
        QTest::newRow("C1") << QString(QChar(0x9b)) + QChar(0x80) + QChar(0x9f);
        QTest::newRow("bidi") << QString(QChar(0x202a)) + QChar(0x202e) + QChar(0x2066) + QChar(0x2069);
        // Each sits just outside an escaped range: U+00A0 follows U+009F, U+2029 precedes U+202A,
        // U+206A follows U+2069.
        QTest::newRow("neighbours untouched") << QString(QChar(0xa0)) + QChar(0x2029) + QChar(0x206a) + QStringLiteral("é€");
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"\\\u202e\\\"");
    }

    void jsonKeepsTheExactTextAndNoRawControl()
    {
        QFETCH(QString, text);
        const QByteArray written = QJsonDocument(QJsonArray{text, QStringLiteral("after")}).toJson();
        const QByteArray inert = TerminalText::inertJson(written);

        QJsonParseError error{};
        const QJsonArray back = QJsonDocument::fromJson(inert, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(back, QJsonArray({text, QStringLiteral("after")}));
        // Nothing a terminal acts on is left in the bytes.
        const QString decoded = QString::fromUtf8(inert);
        // Works because inert() leaves the backslashes of JSON escapes alone. Newlines must pass
        // too, as toJson() indents by default.
        QCOMPARE(TerminalText::inert(decoded), decoded);
    }
};

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminaltext.moc"
