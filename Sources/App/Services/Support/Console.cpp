/*
 * Sorts Qt log messages by category: console lines go bare to stdout, others to the handler kept
 * in g_previous, or to stderr if that is null. line() only logs, so the bare output depends on
 * installHandler() having run.
 */
#include "Services/Support/Console.h"

#include "Services/Support/TerminalText.h"

#include <QMutex>
#include <cstdio>

Q_LOGGING_CATEGORY(lcConsole, "quillora.console")

namespace {
QtMessageHandler g_previous = nullptr;
QMutex g_outputMutex;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "quillora.console") == 0) {
        // Lines quote what servers and files said: inert on a terminal.
        const QByteArray bytes = TerminalText::inert(message).toUtf8();
        // Qt may call the handler from several threads; the lock keeps a line and its newline
        // together.
        QMutexLocker lock(&g_outputMutex);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    if (g_previous) {
        g_previous(type, context, message);
        return;
    }
    // Qt's own handler is "no handler": format and print as it would.
    const QByteArray formatted = TerminalText::inert(qFormatLogMessage(type, context, message)).toLocal8Bit();
    std::fwrite(formatted.constData(), 1, size_t(formatted.size()), stderr);
    std::fputc('\n', stderr);
}
} // namespace

void Console::line(const QString &text)
{
    qCInfo(lcConsole).noquote() << text;
}

void Console::installHandler()
{
    QtMessageHandler previous = qInstallMessageHandler(handler);
    // Installing twice hands back handler itself; keeping that in g_previous would make it call
    // itself endlessly.
    if (previous != handler)
        g_previous = previous;
}
