#pragma once

#include <QtGlobal>

// Delays between attempts to reopen the update stream: the base delay after a
// healthy connection ends, doubled with each further failed attempt up to a
// ceiling, so a server that is down is not hammered and one that is back is
// found again soon. A delay the server asks for ("retry:") becomes the base.
class ReconnectBackoff
{
public:
    ReconnectBackoff(int initialMs = 1000, int maxMs = 60000);

    // The delay before the next attempt; each call counts one more failure.
    int nextDelayMs();
    // The connection proved healthy: the next drop waits the base delay again.
    void reset() { m_failures = 0; }
    void setServerDelayMs(int ms) { m_baseMs = ms; }

private:
    int m_initialMs;
    int m_baseMs;
    int m_maxMs;
    int m_failures = 0;
};
