/*
 * Strips think blocks from a stream: feed() joins the held tail with the new piece and passes on
 * the text outside the tags, and finish() releases the last tail. Pieces must come in order, since
 * m_thinking and m_held carry over between calls.
 */
#include "Services/Generation/ThinkingFilter.h"

#include <QLatin1StringView>
#include <algorithm>
#include <utility>

namespace {
const QLatin1StringView OpenTag("<think>");
const QLatin1StringView CloseTag("</think>");

// How many characters at the end of `text` could be the start of `tag`.
qsizetype partialTagAtEnd(QStringView text, QLatin1StringView tag)
{
    // Longest first, and at most one short of the whole tag, which indexOf already finds: "Hi
    // </th" against "</think>" gives 4.
    for (qsizetype n = std::min(text.size(), tag.size() - 1); n > 0; --n) {
        if (text.last(n).compare(tag.first(n), Qt::CaseInsensitive) == 0)
            return n;
    }
    return 0;
}
} // namespace

ThinkingFilter::Output ThinkingFilter::feed(QStringView piece)
{
    Output out;
    const QString text = std::exchange(m_held, QString()).append(piece);
    // The same walk as withoutThinking, over what is known so far.
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = m_thinking ? -1 : text.indexOf(OpenTag, at, Qt::CaseInsensitive);
        const qsizetype close = text.indexOf(CloseTag, at, Qt::CaseInsensitive);
        if (!m_thinking && open >= 0 && (close < 0 || open < close)) {
            out.text += QStringView(text).mid(at, open - at);
            m_thinking = true;
            at = open + OpenTag.size();
        } else if (close >= 0) {
            if (!m_thinking) {
                // Text gathered from this piece goes too; restart covers the earlier pieces.
                out.text.clear();
                out.restart = true;
            }
            m_thinking = false;
            at = close + CloseTag.size();
        } else {
            const QStringView rest = QStringView(text).sliced(at);
            qsizetype held = partialTagAtEnd(rest, CloseTag);
            if (!m_thinking) {
                // A lone "<" may start either tag, so the longer match is held.
                held = std::max(held, partialTagAtEnd(rest, OpenTag));
                out.text += rest.chopped(held);
            }
            m_held = rest.last(held).toString();
            break;
        }
    }
    return out;
}

ThinkingFilter::Output ThinkingFilter::finish()
{
    Output out;
    // Inside an unclosed block the tail is thinking and is dropped.
    if (!m_thinking)
        out.text = m_held;
    m_held.clear();
    return out;
}
