#pragma once

#include "Support/ChatReply.h"
#include "Support/RecordedChatRequest.h"

#include <QObject>
#include <QUrl>
#include <memory>

class QThread;
class ChatServerWorker;
struct ChatServerScript;

// A chat-completion service on 127.0.0.1 for tests: it records every request
// and answers each with the next queued reply, or with the default reply when
// none is queued (at first a 200 carrying the single caption "A caption").
//
// It serves from a thread of its own, so it answers whatever the test's
// thread is doing (waiting in QTRY_*, QSignalSpy::wait, a QML test's loop, or
// nothing at all); the test's thread only reads what it recorded.
//
//     LocalChatServer server;
//     QVERIFY(server.start());
//     server.enqueue(ChatReply::captions({"First", "Second"}));
//     … point "api_endpoint" at server.url() and generate …
//     QCOMPARE(server.requests().size(), 1);
class LocalChatServer : public QObject
{
    Q_OBJECT
public:
    static inline const QString DefaultPath = QStringLiteral("/v1/chat/completions");

    explicit LocalChatServer(QObject *parent = nullptr);
    ~LocalChatServer() override;

    // Listens on a free port of 127.0.0.1. False if no port could be had.
    [[nodiscard]] bool start();
    // Closes every connection (stalled ones included); start() may follow.
    void stop();
    [[nodiscard]] quint16 port() const { return m_port; }
    // Any path reaches the same script; the path is recorded with the request.
    [[nodiscard]] QUrl url(const QString &path = DefaultPath) const;

    // Replies are used in the order queued, one per request.
    void enqueue(const ChatReply &reply);
    void setDefaultReply(const ChatReply &reply);
    // Forgets queued replies and recorded requests; the default reply stays.
    void reset();

    [[nodiscard]] QList<RecordedChatRequest> requests() const;
    [[nodiscard]] int requestCount() const;
    // TCP connections accepted so far: zero means nothing even tried to connect.
    [[nodiscard]] int connectionCount() const;
    // Connections still open: a client that gave up on a stalled reply closes its own.
    [[nodiscard]] int openConnectionCount() const;
    // The most requests that were waiting for their replies at one moment
    // (since the last reset): how many a client had in flight at once.
    [[nodiscard]] int mostRequestsAtOnce() const;
    // Waits (spinning this thread's event loop) until `count` requests arrived.
    [[nodiscard]] bool waitForRequests(int count, int timeoutMs = 5000) const;

Q_SIGNALS:
    // On this object's thread, once the request is recorded and before its reply is sent.
    void requestReceived(int index);

private:
    std::shared_ptr<ChatServerScript> m_script;
    QThread *m_thread = nullptr;
    ChatServerWorker *m_worker = nullptr;
    quint16 m_port = 0;
};
