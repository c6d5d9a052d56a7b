// The text-generation service's reply: the chat-completion document, then the
// caption payload in its first choice's text. The input is read four ways,
// as the reply (strictly, and as real servers send it), as a bare payload,
// and as a choice's text (a payload alone, fenced, or inside prose).

#include "FuzzSupport.h"

#include "Services/Generation/ChatWire.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ReplyReading.h"
#include "Services/RemoteConfig/RemoteConfigModels.h"

namespace {
void checkPayload(const ResponseData &payload)
{
    const QString described = payload.describe();
    Fuzz::check(described.startsWith(QLatin1String("ResponseData(data: [")), "a payload description without its type");
    for (const DescriptionItem &item : payload.data)
        Fuzz::check(described.contains(RemoteConfigText::quoted(item.describe)), "a caption missing from the description");
}

// A choice's text: what is taken from it is part of it and decodes to a
// payload, and a text that is a payload by itself reads the same alone, fenced
// and inside prose.
void checkContent(const QString &content)
{
    const QByteArray text = content.toUtf8();
    Fuzz::check(ReplyReading::withoutThinking(content).toUtf8().contains(ResponseData::payloadOf(content)),
                "the extracted payload is not part of the text outside the thinking");
    const Result<ResponseData> fromContent = ResponseData::decodeContent(content);
    if (fromContent.ok())
        checkPayload(fromContent.value());

    const Result<ResponseData> direct = ResponseData::decode(text);
    if (!direct.ok())
        return;
    Fuzz::check(fromContent.ok() && fromContent.value() == direct.value(),
                "a bare payload reads differently as a choice's text");
    // A fence inside the payload's own texts would end the wrapping fence
    // early; a think tag would hide part of it.
    if (text.contains("```") || content.contains(QLatin1String("think>"), Qt::CaseInsensitive))
        return;
    const Result<ResponseData> fenced = ResponseData::decodeContent(
        QStringLiteral("Here are your captions:\n```json\n") + content + QStringLiteral("\n```\n"));
    Fuzz::check(fenced.ok() && fenced.value() == direct.value(), "a fenced payload reads differently");
    if (!text.trimmed().startsWith('{'))
        return;
    const Result<ResponseData> inProse =
        ResponseData::decodeContent(QStringLiteral("Sure! Here they are: ") + content + QStringLiteral(" Enjoy."));
    Fuzz::check(inProse.ok() && inProse.value() == direct.value(), "a payload inside prose reads differently");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    const QByteArray bytes = Fuzz::bytes(data, size);

    const Result<ResponseModel> reply = ResponseModel::decode(bytes);
    if (reply.ok()) {
        for (const ChoicesModel &choice : reply.value().choices) {
            const Result<ResponseData> payload = ResponseData::decode(choice.message.content.toUtf8());
            if (payload.ok())
                checkPayload(payload.value());
        }
        if (!reply.value().choices.isEmpty())
            checkContent(reply.value().choices.first().message.content);
    } else {
        Fuzz::check(!reply.error().description.isEmpty(), "a refused reply says why");
    }

    // Whatever the strict model reads, the tolerant reading reads alike,
    // unless the document also says it is an error or a refusal.
    const Result<ReplyReading::Answer> tolerant = ReplyReading::read(bytes, 200, QStringLiteral("model"));
    if (tolerant.ok() && reply.ok())
        Fuzz::check(!reply.value().choices.isEmpty()
                        && tolerant.value().text == reply.value().choices.first().message.content,
                    "the tolerant reading gives another text than the strict one");
    else if (!tolerant.ok())
        Fuzz::check(!tolerant.error().description.isEmpty(), "a reply without an answer says why");
    if (reply.ok() && !reply.value().choices.isEmpty() && !tolerant.ok()) {
        const QString domain = tolerant.error().domain;
        Fuzz::check(domain == GenerationErrors::serviceDomain() || domain == GenerationErrors::replyDomain(),
                    "a reply the strict model reads fails the tolerant reading without an error or a refusal");
    }

    const Result<ResponseData> payload = ResponseData::decode(bytes);
    if (payload.ok())
        checkPayload(payload.value());

    if (Fuzz::isCleanUtf8(bytes))
        checkContent(QString::fromUtf8(bytes));
    return 0;
}
