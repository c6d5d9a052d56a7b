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
    int answering = 0;       // requests received whose reply has not left yet
    int mostAnswering = 0;   // the most there were at once

    // A reply for one of the requests being answered has left (or never will).
    void answered();

    // Records the request and hands out the reply for it; returns its index.
    int take(RecordedChatRequest request, ChatReply *reply);
};
