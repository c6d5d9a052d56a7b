#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Text that came from outside (a caption, a model's name, a service's or a
// configuration's message) made inert for a terminal: every character a
// terminal would act on is printed as an escape instead, so a reply cannot
// retitle the window, move the cursor, rewrite a line or make a line read in
// another order than it holds. What is escaped:
// - C0 controls (ESC, BEL, CR, NUL, …) as \xHH, tab and newline only where
//   the output keeps them (see Keep);
// - DEL as \x7f, C1 controls (U+0080–U+009F, CSI and OSC among them) as \uHHHH;
// - the bidirectional embeddings, overrides and isolates (U+202A–U+202E,
//   U+2066–U+2069) as \uHHHH. The plain marks (LRM, RLM, ALM) stay: right-to-
//   left text needs them, and they reorder nothing beyond a neutral character.
// A backslash stays as it is: captions hold ¯\_(ツ)_/¯ far more often than a
// control character, and output that must be exact is JSON.
namespace TerminalText {

// Which layout characters the output keeps as they are.
enum class Keep {
    nothing,         // one field of a line: tab and newline are escaped too
    tabs,            // one line: a tab is kept, a newline escaped
    tabsAndNewlines, // free text (the console, a message on stderr)
};

[[nodiscard]] QString inert(QStringView text, Keep keep = Keep::tabsAndNewlines);

// A JSON document (UTF-8) with the characters above that JSON writers leave
// raw (DEL, C1, bidirectional controls) written as \u escapes: still the same
// JSON, with the exact text, and inert on a terminal. Those characters can
// only occur inside strings, so nothing else changes.
[[nodiscard]] QByteArray inertJson(const QByteArray &json);

} // namespace TerminalText
