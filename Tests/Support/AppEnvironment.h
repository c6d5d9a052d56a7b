#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>

class QProcess;

// The environment for running the real app as a child process: a home of its
// own under `home` (config, data, cache and a 0700 runtime folder), offscreen,
// and a time server that never answers (no network time, no wait).
QProcessEnvironment isolatedAppEnvironment(const QString &home);

// Writes configuration entries to a file in the form a "file:" configuration
// source reads ({"entries": {...}}). False when it cannot be written.
[[nodiscard]] bool writeConfigDocument(const QHash<QString, QString> &entries, const QString &path);

// Starts GNOME Keyring's Secret Service on the session bus of the test (run
// under dbus-run-session), with a throwaway keyring unlocked. False when the
// daemon is not installed or does not start. It takes its name on the bus a
// moment later: callers retry their first keyring call.
[[nodiscard]] bool startKeyringDaemon(QProcess &daemon);
