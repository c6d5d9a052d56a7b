#include "Services/RemoteConfig/Client/ReconnectBackoff.h"

#include <algorithm>

ReconnectBackoff::ReconnectBackoff(int initialMs, int maxMs)
    : m_initialMs(initialMs)
    , m_baseMs(initialMs)
    , m_maxMs(maxMs)
{
}

int ReconnectBackoff::nextDelayMs()
{
    // A server asking for more than the ceiling is obeyed; doubling never goes past it.
    const qint64 ceiling = std::max(m_baseMs, m_maxMs);
    // "retry: 0" asks for one immediate retry; should that fail, our own steps take over.
    qint64 delay = (m_failures == 0 || m_baseMs > 0) ? m_baseMs : m_initialMs;
    const int doublings = m_baseMs > 0 ? m_failures : m_failures - 1;
    for (int i = 0; i < doublings && delay < ceiling; ++i)
        delay *= 2;
    ++m_failures;
    return int(std::min(delay, ceiling));
}
