/*
 * Each operation counts the call, settles its outcome at once and passes it to answerLater(), so
 * the entries have already changed when the completion runs.
 */
#include "Support/FakeSecretStore.h"

void FakeSecretStore::answerLater(Completion completion, const Answer &answer)
{
    // Queued even on the same thread, so the completion runs after the caller's own function has
    // returned to the event loop.
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), answer] { completion(answer); }, Qt::QueuedConnection);
}

void FakeSecretStore::read(const QString &name, Completion completion)
{
    ++reads;
    if (!readError.isEmpty())
        return answerLater(std::move(completion), Answer{false, {}, readError});
    // An unknown name is a success with an empty value, not an error.
    answerLater(std::move(completion), Answer{true, entries.value(name), {}});
}

void FakeSecretStore::write(const QString &name, const QString &value, Completion completion)
{
    ++writes;
    if (!writeError.isEmpty())
        return answerLater(std::move(completion), Answer{false, {}, writeError});
    entries.insert(name, value);
    answerLater(std::move(completion), Answer{true, {}, {}});
}

void FakeSecretStore::remove(const QString &name, Completion completion)
{
    ++removals;
    if (!removeError.isEmpty())
        return answerLater(std::move(completion), Answer{false, {}, removeError});
    entries.remove(name);
    answerLater(std::move(completion), Answer{true, {}, {}});
}
