#pragma once

#include <QMetaType>
#include <QString>

// One event of a Server-Sent-Events stream.
struct ServerSentEvent
{
    QString type = QStringLiteral("message"); // "event:" field, "message" when absent
    QString data;                             // "data:" lines joined by LF
    QString lastEventId;                      // the stream's last event id when it was dispatched

    friend bool operator==(const ServerSentEvent &, const ServerSentEvent &) = default;
};
Q_DECLARE_METATYPE(ServerSentEvent)
