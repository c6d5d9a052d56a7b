/*
 * Turns characters a terminal would act on into visible escapes, once for plain text (inert) and
 * once for the UTF-8 bytes of a JSON document (inertJson). Both share isBidiControl, but inert
 * tests UTF-16 units while inertJson decodes just the byte sequences that can hold such a
 * character. Nothing is kept between calls.
 */
#include "Services/Support/TerminalText.h"

namespace {
bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// True when the character must not reach a terminal as it is.
bool acts(char32_t c, TerminalText::Keep keep)
{
    // Tab and newline are decided before the range test below, which would escape both whatever
    // the caller keeps.
    if (c == u'\t')
        return keep == TerminalText::Keep::nothing;
    if (c == u'\n')
        return keep != TerminalText::Keep::tabsAndNewlines;
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || isBidiControl(c);
}

void appendEscape(QString &out, char32_t c)
{
    if (c < 0x80)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}
} // namespace

namespace TerminalText {

QString inert(QStringView text, Keep keep)
{
    // Most text has nothing to escape: hand it back without a copy per character.
    qsizetype first = 0;
    while (first < text.size() && !acts(text[first].unicode(), keep))
        ++first;
    if (first == text.size())
        return text.toString();

    QString out;
    out.reserve(text.size() + 16);
    out += text.left(first);
    // Going unit by unit keeps surrogate pairs whole, since neither half falls in an escaped
    // range.
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (acts(c, keep))
            appendEscape(out, c);
        else
            out += QChar(c);
    }
    return out;
}

QByteArray inertJson(const QByteArray &json)
{
    QByteArray out;
    out.reserve(json.size());
    const auto escape = [&out](uint c) { out += QByteArrayLiteral("\\u") + QByteArray::number(c, 16).rightJustified(4, '0'); };
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = uchar(json[i]);
        if (byte == 0x7F) {
            escape(0x7F);
        } else if (byte == 0xC2 && i + 1 < json.size() && uchar(json[i + 1]) >= 0x80 && uchar(json[i + 1]) <= 0x9F) {
            escape(uchar(json[i + 1])); // U+0080–U+009F
            ++i;
        } else if (byte == 0xE2 && i + 2 < json.size()) {
            // The bytes E2 80 AE give 0x2000 | 0 | 0x2E, which is U+202E.
            const uint c = 0x2000 | ((uchar(json[i + 1]) & 0x3F) << 6) | (uchar(json[i + 2]) & 0x3F);
            if ((uchar(json[i + 1]) & 0xC0) == 0x80 && (uchar(json[i + 2]) & 0xC0) == 0x80 && isBidiControl(c)) {
                escape(c);
                i += 2;
            } else {
                // Copies the lead byte alone; the next two bytes are judged by the following
                // passes of the loop.
                out += char(byte);
            }
        } else if (byte < 0x20 && byte != '\n' && byte != '\t' && byte != '\r' && byte != ' ') {
            escape(byte); // a writer would escape these itself; a stray one is caught here
        } else {
            out += char(byte);
        }
    }
    return out;
}

} // namespace TerminalText
