#pragma once

#include <QByteArray>

namespace CommandLine {

// Writes a command's result to stdout at once: a script reading the pipe sees
// each result as it is made, not when the buffer fills.
void writeOut(const QByteArray &bytes);

} // namespace CommandLine
