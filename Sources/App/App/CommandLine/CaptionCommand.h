#pragma once

#include <QStringList>

namespace CommandLine {

// `quillora caption`: its options checked against the configuration, then the
// run. Answers the exit code.
int runCaption(const QStringList &arguments);

} // namespace CommandLine
