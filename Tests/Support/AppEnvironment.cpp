/*
 * Gives tests what they need to run the real app or its keyring apart from the user's own session.
 * The functions share no state: each works only on the folder, file path or QProcess its caller
 * passes in and still owns.
 */
#include "Support/AppEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

QProcessEnvironment isolatedAppEnvironment(const QString &home)
{
    const QString run = home + QStringLiteral("/run");
    QDir().mkpath(run);
    // Set explicitly because mkpath follows the umask, while a runtime folder has to be open to
    // its owner alone.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Starting from the system environment keeps variables such as PATH for the child; each insert
    // below replaces an inherited value of that name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLORA_NTP_HOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("QUILLORA_NTP_PORT"), QStringLiteral("9"));
    return env;
}

bool writeConfigDocument(const QHash<QString, QString> &entries, const QString &path)
{
    QJsonObject object;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        object.insert(it.key(), it.value());
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(QJsonDocument(QJsonObject{{QStringLiteral("entries"), object}}).toJson()) > 0;
}

bool startKeyringDaemon(QProcess &daemon)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        return false;
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!daemon.waitForStarted(10000))
        return false;
    // With --unlock the daemon reads the password from standard input until it ends, so the
    // channel must be closed after the write.
    daemon.write("throwaway-password");
    daemon.closeWriteChannel();
    return true;
}
