/*
 * Turns a chat-completion reply body into an answer, or into an error that says why there is none.
 * read() goes from the document to its first choice and then to that choice's message, checking
 * for a reported error at each level before going deeper, and messageText() splits the message
 * into text and refusal. No state is kept between calls, which lets ReplyStream apply the same
 * functions to streamed chunks. complete() is a later check on a finished answer. read() leaves
 * the thinking in its text; withoutThinking() is a separate step.
 */
#include "Services/Generation/ReplyReading.h"

#include "Services/Generation/ChatWire.h"
#include "Services/Generation/GenerationErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {
// A service's message is shown and printed: long pages of it help nobody.
constexpr qsizetype MaxMessageChars = 500;

const QLatin1StringView OpenTag("<think>");
const QLatin1StringView CloseTag("</think>");

bool isSuccess(int httpStatus)
{
    // Status 0 passes as success, so a reply that carries no HTTP status is judged by its body.
    return httpStatus == 0 || (httpStatus >= 200 && httpStatus < 300);
}

using ReplyReading::shortened;

// {"message":…} or "…": the words of an error member.
std::optional<QString> errorWords(const QJsonValue &error)
{
    // A blank string counts as no error, so "error": "" beside an answer does not fail the reply.
    if (error.isString())
        return error.toString().trimmed().isEmpty() ? std::nullopt : std::optional(shortened(error.toString()));
    // An object is an error even without a message: the result is then present but empty, which
    // callers must keep apart from nullopt.
    if (error.isObject())
        return shortened(error.toObject().value(QLatin1String("message")).toString());
    return std::nullopt; // null or absent: some servers send "error": null beside an answer
}

QString refusalOf(const QJsonObject &object)
{
    const QJsonValue refusal = object.value(QLatin1String("refusal"));
    return refusal.isString() ? refusal.toString().trimmed() : QString();
}

// The text of a list of parts: text parts in order; a refusal part is the
// refusal; thinking, reasoning and anything else (an image) stays out.
void readParts(const QJsonArray &parts, ReplyReading::MessageText &out)
{
    for (const QJsonValue &value : parts) {
        // An entry that is not an object becomes an empty one here, has no type, and is passed
        // over.
        const QJsonObject part = value.toObject();
        const QString type = part.value(QLatin1String("type")).toString();
        // Text parts are joined without a separator: "Hel" and "lo" give "Hello".
        if (type == QLatin1String("text")) {
            out.text += part.value(QLatin1String("text")).toString();
        } else if (type == QLatin1String("refusal") && out.refusal.isEmpty()) {
            // The first refusal stands, including one messageText() already took from the
            // message's own member. The words may be under "refusal" or, failing that, under
            // "text".
            out.refusal = refusalOf(part);
            if (out.refusal.isEmpty())
                out.refusal = part.value(QLatin1String("text")).toString().trimmed();
        }
    }
}

Result<QJsonObject> parseObject(const QByteArray &body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return GenerationErrors::decoding(QString()); // the caller says why, by the strict model
    return document.object();
}
} // namespace

namespace ReplyReading {

QString shortened(const QString &message)
{
    // Trimming comes before the cut, so leading blank space does not use up the 500 characters.
    return message.trimmed().left(MaxMessageChars);
}

QString withoutThinking(const QString &text)
{
    if (!text.contains(OpenTag, Qt::CaseInsensitive) && !text.contains(CloseTag, Qt::CaseInsensitive))
        return text;
    QString out;
    out.reserve(text.size());
    bool thinking = false;
    qsizetype at = 0;
    while (at < text.size()) {
        // An opening tag inside a block is not looked for, so blocks do not nest:
        // "<think>a<think>b</think>c" gives "c", because the first close ends the block.
        const qsizetype open = thinking ? -1 : text.indexOf(OpenTag, at, Qt::CaseInsensitive);
        const qsizetype close = text.indexOf(CloseTag, at, Qt::CaseInsensitive);
        // The nearer tag decides. In "Hi <think>x</think>there" the open comes first, "Hi " is
        // kept, the close ends the block, and the rest is added to give "Hi there".
        if (!thinking && open >= 0 && (close < 0 || open < close)) {
            out += QStringView(text).mid(at, open - at);
            thinking = true;
            at = open + OpenTag.size();
        } else if (close >= 0) {
            // This also drops text kept from before earlier, properly closed blocks:
            // "A<think>b</think>C</think>D" ends as "D".
            if (!thinking)
                out.clear(); // a close without an open: all so far was thinking
            thinking = false;
            at = close + CloseTag.size();
        } else {
            if (!thinking)
                out += QStringView(text).mid(at);
            break; // an open block runs to the end
        }
    }
    return out;
}

MessageText messageText(const QJsonObject &message)
{
    MessageText out;
    out.refusal = refusalOf(message);
    const QJsonValue content = message.value(QLatin1String("content"));
    // Null or absent content leaves the text empty and the message readable, so a delta that
    // carries just a role is no failure.
    if (content.isString())
        out.text = content.toString();
    else if (content.isArray())
        readParts(content.toArray(), out);
    else if (!content.isNull() && !content.isUndefined())
        out.readable = false;
    return out;
}

std::optional<QString> documentError(const QJsonObject &document)
{
    if (auto words = errorWords(document.value(QLatin1String("error"))))
        return words;
    if (document.value(QLatin1String("object")).toString() == QLatin1String("error"))
        return shortened(document.value(QLatin1String("message")).toString());
    return std::nullopt;
}

std::optional<QString> choiceError(const QJsonObject &choice)
{
    if (auto words = errorWords(choice.value(QLatin1String("error"))))
        return words;
    // This finish reason brings no words with it, so the error is present with an empty text.
    if (choice.value(QLatin1String("finish_reason")).toString() == QLatin1String("error"))
        return QString();
    return std::nullopt;
}

QString serviceMessage(const QByteArray &body)
{
    // A body that is not JSON, such as an HTML page, parses to an empty object here and so gives
    // an empty message.
    const QJsonObject document = QJsonDocument::fromJson(body).object();
    if (const auto error = documentError(document))
        return *error;
    return shortened(document.value(QLatin1String("message")).toString());
}

Result<Answer> read(const QByteArray &body, int httpStatus, const QString &model)
{
    const Result<QJsonObject> parsed = parseObject(body);
    // What the strict model says about a body this layer cannot read either.
    const auto unreadable = [&body, httpStatus, &model]() -> Error {
        // A failing status outranks the decoding trouble: a 502 with an HTML page is reported as a
        // service error with no message, not as a malformed reply.
        if (!isSuccess(httpStatus))
            return GenerationErrors::service(httpStatus, serviceMessage(body), model);
        // Decoding runs again for the sake of the strict model's error. Should that model accept
        // the body after all, there is no error to pass on and a general one is used.
        const Result<ResponseModel> strict = ResponseModel::decode(body);
        return strict ? GenerationErrors::decoding(QStringLiteral("unexpected reply")) : strict.error();
    };
    if (!parsed)
        return unreadable();
    const QJsonObject document = parsed.value();
    // Errors are looked for before the choices, so a body with an error fails under status 200
    // too.
    if (const auto error = documentError(document))
        return GenerationErrors::service(httpStatus, *error, model);

    const QJsonValue choices = document.value(QLatin1String("choices"));
    if (!choices.isArray())
        return unreadable();
    // An empty list is a reply with nothing in it; a missing list, handled above, means the body
    // is no chat reply.
    if (choices.toArray().isEmpty())
        return GenerationErrors::noData();
    // The first entry is taken by position, whatever its "index" says; ReplyStream goes by the
    // index instead.
    const QJsonObject choice = choices.toArray().first().toObject();
    if (const auto error = choiceError(choice))
        return GenerationErrors::service(httpStatus, *error, model);
    const QJsonValue message = choice.value(QLatin1String("message"));
    if (!message.isObject())
        return unreadable();
    const MessageText said = messageText(message.toObject());
    // The refusal is tested before readability, so the model's own words are reported even when
    // the content beside them is of an unknown kind.
    if (!said.refusal.isEmpty())
        return GenerationErrors::refusal(shortened(said.refusal));
    if (!said.readable)
        return unreadable();

    Answer answer;
    answer.text = said.text;
    answer.finishReason = choice.value(QLatin1String("finish_reason")).toString();
    answer.model = document.value(QLatin1String("model")).toString();
    return answer;
}

Result<Answer> complete(const Answer &answer)
{
    // The payload is decoded just for the "length" finish reason; with another reason the text
    // passes on unchecked.
    if (answer.finishReason == QLatin1String("length") && !ResponseData::decodeContent(answer.text))
        return GenerationErrors::cutOff();
    return answer;
}

} // namespace ReplyReading
