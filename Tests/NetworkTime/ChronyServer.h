#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real chronyd serving NTP on a free loopback port, for the end-to-end check.
// It runs in the foreground as a plain child process with its own configuration
// in a temporary folder, never touches the system clock (-x), opens no command
// socket, and is stopped by its process id when this object goes away.
class ChronyServer
{
public:
    ChronyServer() = default;
    ~ChronyServer();
    ChronyServer(const ChronyServer &) = delete;
    ChronyServer &operator=(const ChronyServer &) = delete;

    // Empty when chronyd is not installed.
    [[nodiscard]] static QString executable();

    [[nodiscard]] bool start(QString *why);
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }
    [[nodiscard]] QString output();

private:
    void stop();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_output;
};
