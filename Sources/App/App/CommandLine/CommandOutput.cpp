/*
 * Writes bytes to stdout by length and flushes them at once.
 */
#include "App/CommandLine/CommandOutput.h"

#include <cstdio>

namespace CommandLine {

void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace CommandLine
