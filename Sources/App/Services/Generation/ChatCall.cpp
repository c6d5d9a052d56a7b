#include "Services/Generation/ChatCall.h"

#include "Services/Generation/ChatExchange.h"
#include "Services/Generation/GenerationErrors.h"

#include <utility>

ChatCall::ChatCall(Completion completion, QObject *client)
    : QObject(client)
    , m_completion(std::move(completion))
{
}

void ChatCall::cancel()
{
    if (m_ended)
        return;
    delete m_exchange.data(); // aborts the request in flight; its answer is dropped
    endLater(GenerationErrors::cancelled());
}

void ChatCall::end(const std::optional<QString> &text, const std::optional<Error> &error)
{
    if (m_ended)
        return;
    m_ended = true;
    // The completion may destroy the client, and this call with it: nothing
    // of this object is used after it.
    Completion completion = std::exchange(m_completion, Completion());
    deleteLater();
    completion(text, error);
}

void ChatCall::endLater(const Error &error)
{
    if (m_ended)
        return;
    m_ended = true; // a later answer or cancel changes nothing
    // The caller waits for exactly one completion, never inside its own call.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            Completion completion = std::exchange(m_completion, Completion());
            deleteLater();
            completion(std::nullopt, error);
        },
        Qt::QueuedConnection);
}
