/*
 * Diverts one logging category into a list through Qt's process-wide message handler. The handler
 * is a plain function, so it finds the living spy through g_spy, and the constructor and
 * destructor swap it in and out.
 */
#include "Support/ConsoleSpy.h"

#include <QtGlobal>
#include <cstdio>

namespace {
ConsoleSpy *g_spy = nullptr;
QtMessageHandler g_previous = nullptr;
} // namespace

void consoleSpyHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_spy && context.category && qstrcmp(context.category, "quillora.console") == 0) {
        // Qt calls the handler on the thread that logs, so the list needs the lock.
        QMutexLocker lock(&g_spy->m_mutex);
        g_spy->m_lines.append(message);
        return;
    }
    if (g_previous) {
        g_previous(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

ConsoleSpy::ConsoleSpy()
{
    g_spy = this;
    g_previous = qInstallMessageHandler(consoleSpyHandler);
}

ConsoleSpy::~ConsoleSpy()
{
    // The old handler returns before g_spy is cleared.
    qInstallMessageHandler(g_previous);
    g_spy = nullptr;
}

QStringList ConsoleSpy::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList ConsoleSpy::linesStartingWith(const QString &prefix) const
{
    QStringList result;
    // lines() returns a copy, so the lock is not held during the search.
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            result.append(line);
    return result;
}

int ConsoleSpy::indexOf(const QString &line) const
{
    // Matches whole lines only; -1 when there is none.
    return lines().indexOf(line);
}

void ConsoleSpy::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}
