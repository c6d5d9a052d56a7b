/*
 * Keeps a mutex-guarded set of pointers to cancel flags that others own.
 */
#include "Platform/Library/ThumbnailRequests.h"

void ThumbnailRequests::add(std::atomic<bool> *cancelled)
{
    std::lock_guard lock(m_mutex);
    m_flags.insert(cancelled);
}

void ThumbnailRequests::remove(std::atomic<bool> *cancelled)
{
    // Waits for a running cancelAll(), so the flag may be destroyed once this returns.
    std::lock_guard lock(m_mutex);
    m_flags.remove(cancelled);
}

void ThumbnailRequests::cancelAll()
{
    std::lock_guard lock(m_mutex);
    for (std::atomic<bool> *flag : std::as_const(m_flags))
        flag->store(true);
}

int ThumbnailRequests::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_flags.size());
}
