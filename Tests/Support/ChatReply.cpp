#include "Support/ChatReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The documents are built with QJsonDocument, independently of the app's own
// writer, so that the two cannot share a mistake.

QString ChatReply::captionPayload(const QStringList &captions)
{
    QJsonArray data;
    for (const QString &caption : captions)
        data.append(QJsonObject{{QStringLiteral("describe"), caption}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact));
}

QByteArray ChatReply::completionDocument(const QStringList &contents)
{
    QJsonArray choices;
    for (int i = 0; i < contents.size(); ++i) {
        choices.append(QJsonObject{
            {QStringLiteral("index"), i},
            {QStringLiteral("message"),
             QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), contents[i]}}},
            {QStringLiteral("finish_reason"), QStringLiteral("stop")},
        });
    }
    const QJsonObject usage{{QStringLiteral("prompt_tokens"), 812},
                            {QStringLiteral("completion_tokens"), 64},
                            {QStringLiteral("total_tokens"), 876}};
    const QJsonObject document{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-local")},
        {QStringLiteral("object"), QStringLiteral("chat.completion")},
        {QStringLiteral("created"), 1718000000},
        {QStringLiteral("model"), QStringLiteral("local-model")},
        {QStringLiteral("choices"), choices},
        {QStringLiteral("usage"), usage},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

ChatReply ChatReply::captions(const QStringList &captions)
{
    return choices({captionPayload(captions)});
}

ChatReply ChatReply::choices(const QStringList &contents)
{
    ChatReply reply;
    reply.body = completionDocument(contents);
    return reply;
}

ChatReply ChatReply::serviceError(int status, const QString &message)
{
    const QJsonObject error{{QStringLiteral("message"), message},
                            {QStringLiteral("type"), QStringLiteral("invalid_request_error")},
                            {QStringLiteral("param"), QJsonValue::Null},
                            {QStringLiteral("code"), QStringLiteral("invalid_api_key")}};
    ChatReply reply;
    reply.status = status;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact);
    return reply;
}

ChatReply ChatReply::raw(int status, const QByteArray &body, const QByteArray &contentType)
{
    ChatReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

ChatReply ChatReply::empty(int status)
{
    return raw(status, QByteArray(), "application/json");
}

ChatReply ChatReply::stall()
{
    ChatReply reply;
    reply.delivery = Delivery::Nothing;
    return reply;
}

ChatReply ChatReply::stallAfterHeaders()
{
    ChatReply reply = captions({QStringLiteral("never sent")});
    reply.delivery = Delivery::HeadersOnly;
    return reply;
}

ChatReply ChatReply::padded(qint64 bytes, Framing framing)
{
    ChatReply reply = captions({QStringLiteral("A caption")});
    const QByteArray member = "\"padding\":\"\",";
    const qint64 fill = bytes - reply.body.size() - member.size();
    Q_ASSERT(fill >= 0);
    reply.body = "{\"padding\":\"" + QByteArray(fill, 'x') + "\"," + reply.body.mid(1);
    reply.framing = framing;
    return reply;
}
