/*
 * Runs a worker on a second thread and shares one script object with it, which this side touches
 * only under the script's mutex. Calls to the worker block until it has run them, so the port is
 * known when start() returns. The script belongs to this object's whole life, not to one run.
 */
#include "Support/LocalChatServer.h"

#include "Support/ChatServerScript.h"
#include "Support/ChatServerWorker.h"

#include <QTest>
#include <QThread>

LocalChatServer::LocalChatServer(QObject *parent)
    : QObject(parent)
    , m_script(std::make_shared<ChatServerScript>())
{
}

LocalChatServer::~LocalChatServer()
{
    stop();
}

bool LocalChatServer::start()
{
    stop();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("LocalChatServer"));
    // Created without a parent, because Qt cannot move an object that has one to another thread.
    m_worker = new ChatServerWorker(m_script);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ChatServerWorker::requestReceived, this, &LocalChatServer::requestReceived);
    m_thread->start();
    // Needs the thread already running and the worker moved to it: a blocking call to an object on
    // the caller's own thread would deadlock.
    QMetaObject::invokeMethod(m_worker, &ChatServerWorker::listen, Qt::BlockingQueuedConnection, &m_port);
    if (m_port == 0) {
        stop();
        return false;
    }
    return true;
}

void LocalChatServer::stop()
{
    if (!m_thread)
        return;
    // Must come before quit(), since without a running event loop the worker would not take the
    // call and this thread would wait forever.
    QMetaObject::invokeMethod(m_worker, &ChatServerWorker::close, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr;
    m_port = 0;
}

QUrl LocalChatServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void LocalChatServer::enqueue(const ChatReply &reply)
{
    QMutexLocker lock(&m_script->mutex);
    m_script->queued.enqueue(reply);
}

void LocalChatServer::setDefaultReply(const ChatReply &reply)
{
    QMutexLocker lock(&m_script->mutex);
    m_script->defaultReply = reply;
}

void LocalChatServer::reset()
{
    QMutexLocker lock(&m_script->mutex);
    m_script->queued.clear();
    m_script->requests.clear();
    m_script->connections = 0;
    // Requests still being answered count towards the new maximum: with two in progress it
    // restarts at 2, not 0.
    m_script->mostAnswering = m_script->answering;
}

int LocalChatServer::mostRequestsAtOnce() const
{
    QMutexLocker lock(&m_script->mutex);
    return m_script->mostAnswering;
}

QList<RecordedChatRequest> LocalChatServer::requests() const
{
    QMutexLocker lock(&m_script->mutex);
    return m_script->requests;
}

int LocalChatServer::requestCount() const
{
    QMutexLocker lock(&m_script->mutex);
    return int(m_script->requests.size());
}

int LocalChatServer::connectionCount() const
{
    QMutexLocker lock(&m_script->mutex);
    return m_script->connections;
}

int LocalChatServer::openConnectionCount() const
{
    QMutexLocker lock(&m_script->mutex);
    return m_script->openConnections;
}

bool LocalChatServer::waitForRequests(int count, int timeoutMs) const
{
    // The lock is taken and released at each check, so it is not held while waiting. More requests
    // than asked for also satisfy it.
    return QTest::qWaitFor([this, count] { return requestCount() >= count; }, timeoutMs);
}
