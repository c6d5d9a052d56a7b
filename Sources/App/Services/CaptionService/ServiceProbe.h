#pragma once

#include "Services/Image/JpegDataUrl.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// Questions to a caption service before the user relies on it: one small chat
// request carrying one small photo ("Test connection": does the model answer,
// and does it read images? It asks for a streamed reply, as the caption
// requests to the user's own service do, and says whether the service
// streams) and its model list. Neither carries the user's photos nor counts
// against the daily allowance. Each finishes within the time limit, with what
// went wrong said plainly (the usual set-up mistakes in the words of
// ServiceTrouble).
class ServiceProbe : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 20000;
    static constexpr qint64 MaxReplyBytes = 1024 * 1024;
    // The connection test's photo is PhotoSide × PhotoSide pixels.
    static constexpr int PhotoSide = 64;

    struct Outcome
    {
        bool ok = false;
        QString model;        // ok: the model that answered
        qint64 elapsedMs = 0; // ok: request to reply
        int httpStatus = 0;   // failure with an HTTP answer
        QString message;      // failure: what went wrong, in full (the service's words included)
        bool streams = false; // ok: the reply came as a stream of events
    };
    using Completion = std::function<void(const Outcome &)>;
    using ModelsCompletion = std::function<void(const QStringList &models, const QString &error)>;

    explicit ServiceProbe(QNetworkAccessManager &network, QObject *parent = nullptr);

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    [[nodiscard]] int timeout() const { return m_timeoutMs; }

    void testConnection(const QString &endpoint, const QString &model, const QString &key, Completion completion);
    void loadModels(const QString &endpoint, const QString &key, ModelsCompletion completion);

    // <base>/v1/models for a chat endpoint such as <base>/v1/chat/completions.
    [[nodiscard]] static QUrl modelsUrl(const QString &endpoint);
    // {"error":{"message":…}} or {"error":"…"} or {"message":…}; empty otherwise.
    [[nodiscard]] static QString serviceMessage(const QByteArray &body);
    // What the user reads about the connection test.
    [[nodiscard]] static QString describe(const Outcome &outcome);
    // The photo the connection test sends: a small JPEG drawn here.
    [[nodiscard]] static JpegDataUrl probePhoto();

private:
    struct Exchange;
    // `eventStream`: the reply came as text/event-stream.
    void send(const QUrl &url, const QByteArray &key, const QByteArray *body,
              std::function<void(int status, const QByteArray &reply, const QString &networkError, bool eventStream)>
                  done);

    QNetworkAccessManager &m_network;
    int m_timeoutMs = DefaultTimeoutMs;
};
