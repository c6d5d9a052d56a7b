#pragma once

#include "Support/ChatReply.h"
#include "Support/RecordedChatRequest.h"

#include <QMutex>
#include <QQueue>

// What LocalChatServer's thread and the test share: the replies to give and
// the requests seen. Every access holds the mutex.
struct ChatServerScript
{
    mutable QMutex mutex;
    QQueue<ChatReply> queued;
    ChatReply defaultReply = ChatReply::captions({QStringLiteral("A caption")});
    QList<RecordedChatRequest> requests;
    int connections = 0;     // accepted so far
    int openConnections = 0; // not yet closed by either side

    // Records the request and hands out the reply for it; returns its index.
    int take(RecordedChatRequest request, ChatReply *reply);
};
