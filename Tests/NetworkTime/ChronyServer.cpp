/*
 * Runs chronyd as a child process: start() picks a port, writes the configuration and launches it,
 * and the destructor stops it. A true result from start() means the process has started, not that
 * it already answers on the port.
 */
#include "ChronyServer.h"

#include <QFile>
#include <QStandardPaths>
#include <QUdpSocket>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// Free at the time of asking; chronyd binds it a moment later.
quint16 freeLoopbackPort()
{
    // Port 0 lets the system choose; the socket closes on return, which frees the port for
    // chronyd.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    return probe.localPort();
}
} // namespace

ChronyServer::~ChronyServer()
{
    stop();
}

QString ChronyServer::executable()
{
    // The second search covers the system folders that an ordinary user's PATH often lacks.
    QString found = QStandardPaths::findExecutable(QStringLiteral("chronyd"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("chronyd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

bool ChronyServer::start(QString *why)
{
    m_port = freeLoopbackPort();
    if (!m_dir.isValid() || m_port == 0) {
        *why = QStringLiteral("no temporary folder or free port");
        return false;
    }
    const bool root = ::geteuid() == 0;
    QStringList lines{
        QStringLiteral("port %1").arg(m_port),
        QStringLiteral("bindaddress 127.0.0.1"),
        QStringLiteral("allow 127.0.0.1"),
        QStringLiteral("local stratum 8"),
        QStringLiteral("cmdport 0"),
        QStringLiteral("bindcmdaddress /"),
        QStringLiteral("pidfile %1").arg(m_dir.filePath(QStringLiteral("chronyd.pid"))),
        QStringLiteral("driftfile %1").arg(m_dir.filePath(QStringLiteral("drift"))),
    };
    if (root)
        lines << QStringLiteral("user root"); // no switch to the packaged _chrony user
    const QString config = m_dir.filePath(QStringLiteral("chrony.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') < 0) {
        *why = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    // Flushes the text to disk before chronyd reads it.
    file.close();

    // With -d the daemon does not detach, so the process id stop() signals is its own.
    QStringList arguments{QStringLiteral("-x"), QStringLiteral("-d"), QStringLiteral("-f"), config};
    if (!root)
        arguments << QStringLiteral("-U");
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(executable(), arguments);
    if (!m_process.waitForStarted(5000)) {
        *why = m_process.errorString();
        return false;
    }
    return true;
}

QString ChronyServer::output()
{
    // Reading drains the process, so earlier text is kept and each call returns everything so far.
    m_output += m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}

void ChronyServer::stop()
{
    // The id is 0 when nothing runs, and kill() with 0 would signal the test's own process group.
    const qint64 pid = m_process.processId();
    if (pid <= 0 || m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(pid), SIGTERM);
    // Five seconds to end by itself, then it is killed and waited for once more.
    if (!m_process.waitForFinished(5000)) {
        ::kill(pid_t(pid), SIGKILL);
        m_process.waitForFinished(2000);
    }
}
