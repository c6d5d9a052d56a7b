/*
 * Puts two questions to a caption service over HTTP and turns the answer, or the failure to get
 * one, into text for the user. The connection test posts a short chat request with a drawn photo;
 * the model list is fetched from an address derived from the chat endpoint. Both check the address
 * first and then share one sending routine, which applies the deadline and the size cap. It hands
 * back either an HTTP status with the body, or status 0 with a finished message, so a callback
 * must test for 0 before it looks at the status or the body.
 */
#include "Services/CaptionService/ServiceProbe.h"

#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ReplyReading.h"
#include "Services/Generation/ReplyStream.h"
#include "Services/Generation/ServiceRequest.h"
#include "Services/Image/JpegEncoder.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
// `url` is the address that was asked, and `fallback` is Qt's own error text, used where no
// plainer wording exists.
QString networkMessage(QNetworkReply::NetworkError error, const QUrl &url, const QString &fallback)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return ServiceProbe::tr("Server not found: %1").arg(url.host());
    case QNetworkReply::ConnectionRefusedError:
        // authority() keeps an explicit port, which host() would drop, and a refused connection is
        // often a matter of the port.
        return ServiceProbe::tr("Connection refused by %1").arg(url.authority());
    case QNetworkReply::RemoteHostClosedError:
        return ServiceProbe::tr("The server closed the connection");
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return ServiceProbe::tr("Secure connection failed: %1").arg(fallback);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return ServiceProbe::tr("No answer in time");
    default:
        return fallback;
    }
}

// A streamed answer, read as the caption requests read one.
Result<ReplyReading::Answer> readStream(const QByteArray &body, int status, const QString &model)
{
    // The whole body is already here, so one feed() and then finish() are enough. What they return
    // is dropped because result() gives the answer or the error.
    ReplyStream stream(status, model);
    (void)stream.feed(body);
    (void)stream.finish();
    return stream.result();
}

QUrl absoluteUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    return url;
}
} // namespace

ServiceProbe::ServiceProbe(QNetworkAccessManager &network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

QUrl ServiceProbe::modelsUrl(const QString &endpoint)
{
    QUrl url = absoluteUrl(endpoint);
    if (url.isEmpty())
        return {};
    QString path = url.path();
    // Cutting at the first "/v1/" keeps a prefix: "/api/v1/chat/completions" becomes "/api" and
    // ends as "/api/v1/models". An endpoint without "/v1/" loses only a trailing
    // "/chat/completions".
    const qsizetype v1 = path.indexOf(QLatin1String("/v1/"));
    if (v1 >= 0)
        path = path.left(v1);
    else if (path.endsWith(QLatin1String("/chat/completions")))
        path.chop(int(QLatin1String("/chat/completions").size()));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/v1/models"));
    // A query or fragment belonged to the chat address and must not travel to the model list.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString ServiceProbe::serviceMessage(const QByteArray &body)
{
    return ReplyReading::serviceMessage(body);
}

QString ServiceProbe::describe(const Outcome &outcome)
{
    // %L2 writes the milliseconds with the locale's digit grouping.
    if (outcome.ok && outcome.streams)
        return tr("Connected: %1 answered a request with a photo in %L2 ms; it streams its replies, so "
                  "captions show as they are written")
            .arg(outcome.model)
            .arg(outcome.elapsedMs);
    if (outcome.ok)
        return tr("Connected: %1 answered a request with a photo in %L2 ms; it sends whole replies (no "
                  "streaming), so captions show when all are written")
            .arg(outcome.model)
            .arg(outcome.elapsedMs);
    return outcome.message;
}

JpegDataUrl ServiceProbe::probePhoto()
{
    // Something to look at, drawn here: a sky over a field.
    static const JpegDataUrl photo = [] {
        // Drawn and encoded at the first call, then kept for the life of the program. With a side
        // of 64 the sky fills rows 0 to 39 and the field rows 40 to 63. The colours depend on y
        // and must stay within 0 to 255, so check them before raising PhotoSide much.
        QImage image(PhotoSide, PhotoSide, QImage::Format_RGB32);
        for (int y = 0; y < PhotoSide; ++y) {
            const QRgb colour = y < PhotoSide * 5 / 8 ? qRgb(90 + y, 150 + y, 230) : qRgb(60, 150 - y / 2, 70);
            for (int x = 0; x < PhotoSide; ++x)
                image.setPixel(x, y, colour);
        }
        return JpegDataUrl::ofJpeg(JpegEncoder::encode(image, 80));
    }();
    return photo;
}

// A null `body` means GET, otherwise POST; the pointer is not kept after send() returns. `done`
// gets status 0 with a message, or a real status with an empty message. It is not called if the
// probe is destroyed first.
void ServiceProbe::send(const QUrl &url, const QByteArray &key, const QByteArray *body,
                        std::function<void(int, const QByteArray &, const QString &, bool)> done)
{
    QNetworkRequest request =
        ServiceRequest::make(url, key.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(key)));
    request.setRawHeader("Accept", body ? "application/json, text/event-stream" : "application/json");
    QNetworkReply *reply = nullptr;
    if (body) {
        request.setRawHeader("Content-Type", "application/json");
        reply = ServiceRequest::post(m_network, request, *body);
    } else {
        reply = ServiceRequest::get(m_network, request);
    }

    // One deadline for the whole exchange, whatever the transfer does.
    auto timedOut = std::make_shared<bool>(false);
    // A child of the reply, so it goes when the reply goes and cannot fire on a deleted one.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        // The flag has to be set before this: abort() finishes the reply, and the finished handler
        // reads the flag to tell a timeout from other cancellations.
        reply->abort();
    });
    deadline->start(m_timeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxReplyBytes)
            reply->abort();
    });
    // Rounded up, so 1500 ms reads as 2 s and a limit below one second never reads as 0 s.
    const int seconds = (m_timeoutMs + 999) / 1000;
    connect(reply, &QNetworkReply::finished, this, [reply, url, timedOut, seconds, done = std::move(done)] {
        // Deferred, because the reply is still emitting this signal and is read below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->read(MaxReplyBytes);
        // The order of these checks matters. A reply that stalled after its headers already has a
        // status, and so does a refused redirect; tested later, either would pass for the
        // service's answer.
        if (*timedOut)
            return done(0, {}, tr("No answer within %1 s").arg(seconds), false);
        if (const QUrl target = ServiceRequest::refusedRedirect(*reply); !target.isEmpty())
            return done(0, {}, ServiceRequest::refusedRedirectMessage(target), false);
        // A missing status attribute converts to 0. A 401 or 500 also sets reply->error(), but it
        // has a status and goes on with its body, where the service's own message may be.
        if (status == 0)
            return done(0, {}, networkMessage(reply->error(), url, reply->errorString()), false);
        // Only the start is compared, since parameters may follow, as in "text/event-stream;
        // charset=utf-8".
        const bool eventStream = reply->header(QNetworkRequest::ContentTypeHeader)
                                     .toString()
                                     .startsWith(QLatin1String("text/event-stream"), Qt::CaseInsensitive);
        done(status, bytes, {}, eventStream);
    });
}

void ServiceProbe::testConnection(const QString &endpoint, const QString &model, const QString &key,
                                  Completion completion)
{
    const QUrl url = absoluteUrl(endpoint);
    if (url.isEmpty()) {
        // Queued, so the completion runs after this call has returned, as it does when a request
        // is sent.
        QMetaObject::invokeMethod(
            this, [completion] { completion(Outcome{false, {}, 0, 0, tr("No service address")}); },
            Qt::QueuedConnection);
        return;
    }
    // A photo goes along: a model that reads no images fails here, not at
    // the first generation.
    const QJsonArray content{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                    {QStringLiteral("text"), QStringLiteral("Reply with the single word OK.")}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("image_url")},
                    {QStringLiteral("image_url"), QJsonObject{{QStringLiteral("url"), probePhoto().url()}}}},
    };
    const QJsonObject request{
        {QStringLiteral("model"), model},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), content}}}},
        {QStringLiteral("max_tokens"), 8},
        {QStringLiteral("stream"), true},
    };
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // Started once the photo and the body are ready, so the time covers the exchange and the
    // reading of the reply, not the drawing.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    send(url, key.toUtf8(), &body,
         [clock, model, completion = std::move(completion)](int status, const QByteArray &reply, const QString &error,
                                                            bool eventStream) {
             Outcome outcome;
             if (status == 0) {
                 outcome.message = error;
             } else if (status < 200 || status > 299) {
                 outcome.httpStatus = status;
                 outcome.message = GenerationErrors::service(status, serviceMessage(reply), model).description;
             } else if (const Result<ReplyReading::Answer> read = eventStream ? readStream(reply, status, model)
                                                                              : ReplyReading::read(reply, status, model);
                        read) {
                 outcome.ok = true;
                 // The reply's content type decides this, not the request, which always asks for a
                 // stream; a service may ignore that and send one JSON object.
                 outcome.streams = eventStream;
                 // A reply that names no model is credited to the one asked for.
                 outcome.model = read.value().model.isEmpty() ? model : read.value().model;
                 outcome.elapsedMs = clock->elapsed();
             } else if (read.error().domain == GenerationErrors::decoding(QString()).domain) {
                 // Only the domain is compared, so a decoding error matches whatever its text.
                 outcome.message = tr("The service answered, but not with a chat reply");
             } else if (read.error() == GenerationErrors::noData()) {
                 outcome.message = tr("The service answered with no reply");
             } else {
                 outcome.message = read.error().description; // its error, or a refusal
             }
             completion(outcome);
         });
}

void ServiceProbe::loadModels(const QString &endpoint, const QString &key, ModelsCompletion completion)
{
    const QUrl url = modelsUrl(endpoint);
    if (url.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [completion] { completion({}, tr("No service address")); }, Qt::QueuedConnection);
        return;
    }
    send(url, key.toUtf8(), nullptr,
         [completion = std::move(completion)](int status, const QByteArray &reply, const QString &error, bool) {
             if (status == 0)
                 return completion({}, error);
             if (status < 200 || status > 299) {
                 const QString message = serviceMessage(reply);
                 return completion({}, message.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                         : QStringLiteral("HTTP %1: %2").arg(status).arg(message));
             }
             QStringList models;
             // A body that is not a JSON object gives an empty object here. Both loops then add
             // nothing, and the user reads that no models are listed.
             const QJsonObject object = QJsonDocument::fromJson(reply).object();
             // OpenAI's {"data":[{"id":…}]}; Ollama's own {"models":[{"name":…}]} too.
             for (const QJsonValue &item : object.value(QLatin1String("data")).toArray())
                 models << item.toObject().value(QLatin1String("id")).toString();
             for (const QJsonValue &item : object.value(QLatin1String("models")).toArray())
                 models << item.toObject().value(QLatin1String("name")).toString();
             // Entries without an "id" or "name" came in as empty strings. For example "b", "A",
             // "b", "" ends as "A", "b". Duplicates are matched by exact case, so "A" and "a"
             // would both stay.
             models.removeAll(QString());
             models.removeDuplicates();
             models.sort(Qt::CaseInsensitive);
             completion(models, models.isEmpty() ? tr("The service lists no models") : QString());
         });
}
