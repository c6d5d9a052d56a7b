#pragma once

#include <QStringList>

namespace CommandLine {

// `quillora options`: the configuration's writing options and languages, with
// the ids `quillora caption` takes. Answers the exit code.
int runOptions(const QStringList &arguments);

} // namespace CommandLine
