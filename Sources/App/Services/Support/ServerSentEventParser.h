#pragma once

#include "Services/Support/ServerSentEvent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// Incremental parser of the text/event-stream format. Bytes may be fed split
// anywhere (inside a line, between a CR and its LF, inside a UTF-8 sequence);
// an event is dispatched only at the blank line that ends it. Lines end in CR,
// LF or CRLF; ":" lines are comments (keep-alives) and produce nothing. The
// last event id and the server's retry delay outlive reset(), because a
// reconnection sends the id back and waits the delay.
class ServerSentEventParser
{
public:
    // An event (or a single line) longer than this makes the parser stop:
    // the stream is broken or hostile, and the connection should be dropped.
    static constexpr qsizetype DefaultMaxEventBytes = 1024 * 1024;

    explicit ServerSentEventParser(qsizetype maxEventBytes = DefaultMaxEventBytes);

    // Events completed by these bytes, in order.
    QList<ServerSentEvent> feed(QByteArrayView bytes);

    // A new connection: a partial line or event of the old one is dropped.
    void reset();

    [[nodiscard]] const QString &lastEventId() const { return m_lastEventId; }
    // The reconnection delay the server asked for with "retry:", in ms.
    [[nodiscard]] std::optional<int> retryMs() const { return m_retryMs; }
    [[nodiscard]] bool overflowed() const { return m_overflowed; }

    // Also read "error: …" lines, which the format itself ignores, as the
    // data of an event of type "error": llama.cpp's server wrote its errors
    // mid-stream that way (through 2025), at status 200.
    void readErrorLines() { m_errorLines = true; }

private:
    void takeLine(QList<ServerSentEvent> &out);
    void takeField(QByteArrayView name, QByteArrayView value);
    void dispatch(QList<ServerSentEvent> &out);

    bool m_errorLines = false;

    qsizetype m_maxEventBytes;
    QByteArray m_line;
    QByteArray m_data;
    QByteArray m_type;
    QString m_idBuffer;
    QString m_lastEventId;
    std::optional<int> m_retryMs;
    bool m_afterCR = false;      // the last byte was a CR: an LF right after it ends no line
    bool m_atStreamStart = true; // a UTF-8 byte order mark may precede the first line
    bool m_overflowed = false;
};
