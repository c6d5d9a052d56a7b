#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QThread;

// Keeps the desktop app to one running instance. A second launch hands its
// message (a custom URL, or an empty one to be brought forward) to the running
// instance over a local socket and learns whether it was taken.
//
// The running instance listens on a thread of its own, so it answers at once
// even while its main thread is busy starting up: "wait" on connection, then
// "ok" or "no" once the handler (on the main thread) has had the message.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // Answers a received message; true means "taken". Runs on the thread the
    // instance was created on, when its event loop gets to it.
    using Handler = std::function<bool(const QString &message)>;

    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket name for this user: in the runtime folder (so sessions and
    // tests stay apart), else in a folder of our own in the temporary folder
    // that only this user can enter. Empty when neither is to be had: a name
    // in a folder others can write to could be taken first by another user,
    // who would then hear every link; the app runs without handing over.
    static QString defaultServerName();
    static QString serverNameIn(const QString &runtimeDir, const QString &tempDir);

    // Sends to a running instance. nullopt: nobody is running. `timeoutMs`
    // bounds each step until the running instance has said it is there; after
    // that the answer may take up to `answerTimeoutMs` (it may still be starting).
    static std::optional<bool> sendToRunning(const QString &serverName, const QString &message,
                                             int timeoutMs = 3000, int answerTimeoutMs = 60000);

    // Becomes the running instance. False when another instance answers on the
    // name (it started in the meantime) or the name cannot be taken. Launches
    // at the same moment take turns ("<name>.lock"): the later one finds the
    // first listening, never removes its socket.
    bool listen(Handler handler);

private:
    void received(quint64 ticket, const QString &message);

    QString m_serverName;
    Handler m_handler;
    std::unique_ptr<QThread> m_thread;
    QObject *m_worker = nullptr; // lives on m_thread; owns the server and its sockets
};
