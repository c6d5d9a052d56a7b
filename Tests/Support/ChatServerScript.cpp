/*
 * Stores each request and pairs it with the next queued reply, or the default when none is queued,
 * under one lock.
 */
#include "Support/ChatServerScript.h"

#include <algorithm>

int ChatServerScript::take(RecordedChatRequest request, ChatReply *reply)
{
    QMutexLocker lock(&mutex);
    requests.append(std::move(request));
    mostAnswering = std::max(mostAnswering, ++answering);
    *reply = queued.isEmpty() ? defaultReply : queued.dequeue();
    return int(requests.size() - 1);
}

void ChatServerScript::answered()
{
    QMutexLocker lock(&mutex);
    --answering;
}
