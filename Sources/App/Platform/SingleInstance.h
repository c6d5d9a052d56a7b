#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

// Keeps the desktop app to one running instance. A second launch hands its
// message (a custom URL, or an empty one to be brought forward) to the running
// instance over a local socket and learns whether it was taken.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // Answers a received message; true means "taken".
    using Handler = std::function<bool(const QString &message)>;

    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket name for this user (in the runtime folder, so sessions and tests stay apart).
    static QString defaultServerName();

    // Sends to a running instance. nullopt: nobody is running.
    static std::optional<bool> sendToRunning(const QString &serverName, const QString &message, int timeoutMs = 3000);

    // Becomes the running instance. False when another instance answers on the
    // name (it started in the meantime) or the name cannot be taken.
    bool listen(Handler handler);

private:
    QString m_serverName;
    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};
