#include "Support/ChatServerScript.h"

int ChatServerScript::take(RecordedChatRequest request, ChatReply *reply)
{
    QMutexLocker lock(&mutex);
    requests.append(std::move(request));
    *reply = queued.isEmpty() ? defaultReply : queued.dequeue();
    return int(requests.size() - 1);
}
