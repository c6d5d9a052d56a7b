#include "Platform/SingleInstance.h"

#include "Bases/LockFileTurn.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "quillora.instance")

namespace {
constexpr qsizetype MaxMessage = 8192; // a URL, not a document

// One line from the socket, waiting at most until the deadline.
std::optional<QByteArray> readLine(QLocalSocket &socket, QDeadlineTimer deadline)
{
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > MaxMessage || deadline.hasExpired())
            return std::nullopt;
        if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return std::nullopt;
    }
    return socket.readLine(MaxMessage + 1).trimmed();
}
} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
}

SingleInstance::~SingleInstance()
{
    if (!m_thread)
        return;
    // The server and its sockets belong to the listening thread: they end there.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { qDeleteAll(worker->children()); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
}

QString SingleInstance::defaultServerName()
{
    const QString name =
        serverNameIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QDir::tempPath());
    if (name.isEmpty())
        qCWarning(lcInstance) << "no private folder for the single-instance socket: later launches start apps of their own";
    return name;
}

QString SingleInstance::serverNameIn(const QString &runtimeDir, const QString &tempDir)
{
    if (!runtimeDir.isEmpty())
        return QDir(runtimeDir).filePath(QStringLiteral("quillora.instance"));
    if (tempDir.isEmpty())
        return {};
    const QString dir = QDir(tempDir).filePath(QStringLiteral("quillora-%1").arg(::getuid()));
    const QByteArray encoded = QFile::encodeName(dir);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Whoever made it first: it must be ours, a folder (no link to elsewhere)
    // and closed to everyone else.
    struct stat info{};
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0077) != 0)
        return {};
    return QDir(dir).filePath(QStringLiteral("quillora.instance"));
}

std::optional<bool> SingleInstance::sendToRunning(const QString &serverName, const QString &message, int timeoutMs,
                                                  int answerTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    socket.write(message.toUtf8().left(MaxMessage) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    std::optional<QByteArray> answer = readLine(socket, QDeadlineTimer(timeoutMs));
    if (answer == QByteArray("wait")) // it is there; the app may still be starting
        answer = readLine(socket, QDeadlineTimer(answerTimeoutMs));
    return answer == QByteArray("ok");
}

bool SingleInstance::listen(Handler handler)
{
    m_handler = std::move(handler);
    if (m_serverName.isEmpty())
        return false;
    // The probe and the listen are one step against another launch doing the
    // same: else both find nobody, and the later one removes the earlier
    // one's socket and listens in its place (two apps, one unreachable). A
    // lock left by a launch that died is taken over at once (its pid is gone).
    QLockFile turn(m_serverName + QStringLiteral(".lock"));
    if (!takeLockFile(turn, 10000)) {
        qCWarning(lcInstance) << "another launch holds the single-instance lock:" << turn.error();
        return false;
    }
    {
        // A socket file with nobody behind it was left by an instance that
        // died; one that answers belongs to a running instance, never taken.
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(1000))
            return false;
    }

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("SingleInstance"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread.get());
    m_thread->start();

    bool listening = false;
    QPointer<SingleInstance> self(this);
    const QString name = m_serverName;
    QObject *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker,
        [&listening, self, name, worker] {
            auto *server = new QLocalServer(worker);
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!server->listen(name)) {
                QLocalServer::removeServer(name);
                if (!server->listen(name)) {
                    delete server;
                    return;
                }
            }
            listening = true;
            auto tickets = std::make_shared<quint64>(0);
            QObject::connect(server, &QLocalServer::newConnection, server, [server, self, tickets] {
                while (QLocalSocket *socket = server->nextPendingConnection()) {
                    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                    socket->write("wait\n"); // at once: the app is there, whatever it is doing
                    socket->flush();
                    const quint64 ticket = ++*tickets;
                    socket->setObjectName(QString::number(ticket));
                    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, self, ticket] {
                        if (socket->property("heard").toBool())
                            return;
                        if (!socket->canReadLine()) {
                            if (socket->bytesAvailable() > MaxMessage)
                                socket->abort();
                            return;
                        }
                        socket->setProperty("heard", true);
                        const QString message = QString::fromUtf8(socket->readLine(MaxMessage + 1)).trimmed();
                        if (self) {
                            QMetaObject::invokeMethod(
                                self.data(), [self, ticket, message] { self->received(ticket, message); },
                                Qt::QueuedConnection);
                        }
                    });
                }
            });
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
        delete m_worker;
        m_worker = nullptr;
    }
    return listening;
}

void SingleInstance::received(quint64 ticket, const QString &message)
{
    const bool taken = m_handler ? m_handler(message) : false;
    QObject *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker,
        [worker, ticket, taken] {
            const QString name = QString::number(ticket);
            for (QLocalSocket *socket : worker->findChildren<QLocalSocket *>(name)) {
                socket->write(taken ? "ok\n" : "no\n");
                socket->flush();
                socket->disconnectFromServer();
            }
        },
        Qt::QueuedConnection);
}
