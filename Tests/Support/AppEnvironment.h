#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment for running the real app as a child process: a home of its
// own under `home` (config, data, cache and a 0700 runtime folder), offscreen,
// and a time server that never answers (no network time, no wait).
QProcessEnvironment isolatedAppEnvironment(const QString &home);
