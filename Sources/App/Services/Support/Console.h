#pragma once

#include <QLoggingCategory>
#include <QString>

// The diagnostic lines the app prints ("RC FETCH", "LOG TIME: …", …). They go
// through the "quillora.console" category; the message handler installed by
// installHandler() prints them to stdout as given, one per line, with no
// prefix, level or category, and with control characters escaped
// (TerminalText::inert): a line may quote a server. Tests capture them with
// ConsoleSpy.
Q_DECLARE_LOGGING_CATEGORY(lcConsole)

namespace Console {
void line(const QString &text);

// Prints console lines raw on stdout and leaves every other category to Qt's
// default handler.
void installHandler();
} // namespace Console
