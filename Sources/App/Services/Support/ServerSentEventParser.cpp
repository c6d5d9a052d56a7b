/*
 * Cuts a byte stream into Server-Sent Events one byte at a time, so a chunk may end anywhere, even
 * inside a UTF-8 character. feed() gathers a line, takeLine() splits it into name and value,
 * takeField() adds it to the event being built, and a blank line makes dispatch() emit that event.
 * Unfinished parts stay in the members for the next feed().
 */
#include "Services/Support/ServerSentEventParser.h"

#include <limits>

ServerSentEventParser::ServerSentEventParser(qsizetype maxEventBytes)
    : m_maxEventBytes(maxEventBytes)
{
}

void ServerSentEventParser::reset()
{
    // The id buffer, last event id and retry time are not cleared, so they carry over to the next
    // stream.
    m_line.clear();
    m_data.clear();
    m_type.clear();
    m_afterCR = false;
    m_atStreamStart = true;
    m_overflowed = false;
}

QList<ServerSentEvent> ServerSentEventParser::feed(QByteArrayView bytes)
{
    QList<ServerSentEvent> events;
    for (qsizetype i = 0; i < bytes.size() && !m_overflowed; ++i) {
        const char c = bytes[i];
        // A CR ends its line at once, and an LF right after it is skipped, even in the next chunk.
        // Otherwise CRLF would add a blank line and dispatch too early.
        if (m_afterCR) {
            m_afterCR = false;
            if (c == '\n')
                continue;
        }
        if (c == '\r' || c == '\n') {
            m_afterCR = c == '\r';
            takeLine(events);
            continue;
        }
        m_line.append(c);
        // Counts the current line plus the data gathered so far. Once over the limit, input is
        // ignored until reset(), but events already completed in this call are still returned.
        if (m_line.size() + m_data.size() > m_maxEventBytes) {
            m_overflowed = true;
            m_line.clear();
            m_data.clear();
        }
    }
    return events;
}

void ServerSentEventParser::takeLine(QList<ServerSentEvent> &out)
{
    QByteArrayView line(m_line);
    if (m_atStreamStart) {
        m_atStreamStart = false;
        if (line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
    }
    if (line.isEmpty()) {
        dispatch(out);
    } else if (line.front() != ':') {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) {
            takeField(line, {});
        } else {
            QByteArrayView value = line.sliced(colon + 1);
            // Only one space is dropped: "data:  x" keeps " x".
            if (value.startsWith(' '))
                value = value.sliced(1);
            takeField(line.first(colon), value);
        }
    }
    m_line.clear();
}

void ServerSentEventParser::takeField(QByteArrayView name, QByteArrayView value)
{
    if (name == "data") {
        // Every data line brings its own LF, so even an empty "data:" leaves m_data non-empty and
        // its event is dispatched.
        m_data.append(value).append('\n');
    } else if (name == "event") {
        m_type = value.toByteArray();
    } else if (m_errorLines && name == "error") {
        m_type = QByteArrayLiteral("error");
        m_data.append(value).append('\n');
    } else if (name == "id") {
        if (!value.contains('\0'))
            m_idBuffer = QString::fromUtf8(value);
    } else if (name == "retry") {
        // Only ASCII digits count; anything else (or a value out of range) is ignored.
        if (value.isEmpty())
            return;
        qint64 ms = 0;
        for (const char c : value) {
            if (c < '0' || c > '9')
                return;
            ms = ms * 10 + (c - '0');
            // Checked after each digit, so ms cannot overflow however long the number is.
            if (ms > std::numeric_limits<int>::max())
                return;
        }
        m_retryMs = int(ms);
    }
}

void ServerSentEventParser::dispatch(QList<ServerSentEvent> &out)
{
    // Taken over before the data check, so a block with only an id still sets the id for later
    // events.
    m_lastEventId = m_idBuffer;
    if (m_data.isEmpty()) {
        m_type.clear();
        return;
    }
    m_data.chop(1); // the LF after the last data line
    ServerSentEvent event;
    if (!m_type.isEmpty())
        event.type = QString::fromUtf8(m_type);
    event.data = QString::fromUtf8(m_data);
    event.lastEventId = m_lastEventId;
    out.append(std::move(event));
    m_data.clear();
    m_type.clear();
}
