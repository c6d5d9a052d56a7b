/*
 * Builds a table of caption-service replies, each paired with the captions, message, exit code and
 * command line it must lead to, and a second table of the same replies as event streams. The small
 * helpers nest: a message goes into completion, which makes the choice and the document, and
 * captions, noCaptions or failed then adds the expectations. streamedServerReplyCases starts from
 * serverReplyCases and passes each reply through streamedLike, so a new row joins both tables, and
 * its expectations must hold for both unless they are replaced there. addServerReplyRows turns the
 * tables into Qt Test rows.
 */
#include "Support/ServerReplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Captions spells out the same texts in the same order, so a change here must be made there too.
// The row with content in two parts splits this after 20 characters, which leaves
// {"data":[{"describe" in the first part, so neither part parses as JSON by itself.
const QString Payload = QStringLiteral(R"({"data":[{"describe":"Golden hour"},{"describe":"Salt in the air"}]})");
const QStringList Captions{QStringLiteral("Golden hour"), QStringLiteral("Salt in the air")};

// Takes any JSON value because the table needs strings, arrays of parts and null as content.
QJsonObject assistant(const QJsonValue &content)
{
    return QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), content}};
}

// Works on its own copy and returns it, so calls can be nested to add several members. A member
// already present is replaced, not doubled.
QJsonObject with(QJsonObject object, const QString &member, const QJsonValue &value)
{
    object[member] = value;
    return object;
}

QJsonObject textPart(const QString &text)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

// A 200 chat reply whose one choice holds this message and this choice's members.
ChatReply completion(const QJsonObject &message, const QJsonObject &choiceMembers = {})
{
    QJsonObject choice{{QStringLiteral("index"), 0},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
    // These go in after the defaults so that they win: the "length" from cutOff replaces "stop",
    // while a member the choice lacks, such as error, is added.
    for (auto it = choiceMembers.begin(); it != choiceMembers.end(); ++it)
        choice[it.key()] = it.value();
    // The model differs from RequestedModel, so a name taken from the reply cannot pass for the
    // one that was asked for. streamedLike copies it into the chunks.
    const QJsonObject document{{QStringLiteral("id"), QStringLiteral("chatcmpl-7")},
                               {QStringLiteral("object"), QStringLiteral("chat.completion")},
                               {QStringLiteral("created"), 1741570011},
                               {QStringLiteral("model"), QStringLiteral("served-model")},
                               {QStringLiteral("choices"), QJsonArray{choice}}};
    return ChatReply::raw(200, QJsonDocument(document).toJson(QJsonDocument::Compact), "application/json");
}

// The content may still be complete: the table uses this both for JSON that breaks off and for the
// whole Payload, where captions are expected despite the finish reason.
ChatReply cutOff(const QString &content)
{
    return completion(assistant(content), {{QStringLiteral("finish_reason"), QStringLiteral("length")}});
}

// Sends the JSON as written, for bodies that completion cannot make, such as an error with no
// choices around it.
ChatReply document(int status, const QByteArray &json)
{
    return ChatReply::raw(status, json, "application/json");
}

ServerReplyCase captions(const QString &name, const ChatReply &reply)
{
    return ServerReplyCase{name, reply, Captions, {}, 0, {}};
}

// The service answered without captions (exit 6), in these words.
ServerReplyCase noCaptions(const QString &name, const ChatReply &reply, const QString &message)
{
    // The empty caption list makes counted() false. The command line repeats the message without a
    // prefix, unlike in failed.
    return ServerReplyCase{name, reply, {}, message, 6, message};
}

// The service failed (exit 3), in these words.
ServerReplyCase failed(const QString &name, const ChatReply &reply, const QString &message)
{
    // Only the command line carries the prefix: for "HTTP 500" it reads "the caption service
    // failed: HTTP 500", while the message stays "HTTP 500".
    return ServerReplyCase{name, reply, {}, message, 3, QStringLiteral("the caption service failed: ") + message};
}
} // namespace

// The list is built anew at each call, so streamedServerReplyCases can alter what it gets. A row's
// name becomes its test tag, and one row is also looked up by name there, so names should stay
// distinct.
QList<ServerReplyCase> serverReplyCases()
{
    const QString withoutCaptions = QStringLiteral("The service answered without captions");
    // The streamed form of the cut-off row spells these words out again after an opening of its
    // own, so both must change together.
    const QString cutOffWords =
        QStringLiteral("The reply was cut off before the captions were complete (the model's output limit)");
    // A decoy: JSON with an empty data list inside thinking text. A reader that took the first
    // object it found would end with no captions, so the rows that expect captions need it to skip
    // the thinking and reach Payload.
    const QString quotedJson = QStringLiteral(R"(I should answer {"data": []} or so)");
    return {
        // Plain replies.
        captions(QStringLiteral("plain captions"), ChatReply::captions(Captions)),
        captions(QStringLiteral("fenced, prose around (llama.cpp)"),
                 completion(assistant(QStringLiteral("Sure!\n```json\n") + Payload + QStringLiteral("\n```")))),
        // Thinking models.
        captions(QStringLiteral("a <think> block quoting JSON, then the captions"),
                 completion(assistant(QStringLiteral("<think>") + quotedJson + QStringLiteral("</think>\n") + Payload))),
        captions(QStringLiteral("a lone </think> (the template opened it)"),
                 completion(assistant(quotedJson + QStringLiteral("</think>\n\n") + Payload))),
        captions(QStringLiteral("reasoning_content beside the content (vLLM, DeepSeek)"),
                 completion(with(assistant(Payload), QStringLiteral("reasoning_content"), R"({"data":[]})"))),
        captions(QStringLiteral("reasoning and thinking members (OpenRouter, Ollama)"),
                 completion(with(with(assistant(Payload), QStringLiteral("reasoning"), R"({"data":[]})"),
                                 QStringLiteral("thinking"), quotedJson))),
        // Content as parts.
        captions(QStringLiteral("content as text parts, joined in order"),
                 completion(assistant(QJsonArray{textPart(Payload.left(20)), textPart(Payload.mid(20))}))),
        captions(QStringLiteral("a thinking part first (Mistral)"),
                 completion(assistant(QJsonArray{
                     QJsonObject{{QStringLiteral("type"), QStringLiteral("thinking")},
                                 {QStringLiteral("thinking"), QJsonArray{textPart(R"({"data":[]})")}}},
                     textPart(Payload)}))),
        // Refusals.
        noCaptions(QStringLiteral("a refusal, content null (OpenAI)"),
                   completion(with(assistant(QJsonValue::Null), QStringLiteral("refusal"),
                                   QStringLiteral("I can't help with that."))),
                   QStringLiteral("The service refused: I can't help with that.")),
        noCaptions(QStringLiteral("a refusal part"),
                   completion(assistant(QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("refusal")},
                                                               {QStringLiteral("refusal"), QStringLiteral("No.")}}})),
                   QStringLiteral("The service refused: No.")),
        // Errors in the body, at any status.
        failed(QStringLiteral("HTTP 200 with an error object"),
               document(200, R"({"error":{"message":"The model does not support images","type":"invalid_request_error","param":null,"code":null}})"),
               QStringLiteral("The model does not read images: choose a model that does (a vision model) (the "
                              "service said: The model does not support images)")),
        failed(QStringLiteral("an error string (LM Studio)"),
               document(200, R"j({"error":"Unexpected endpoint or method. (POST /v1/chat/completion)"})j"),
               QStringLiteral("The service reported an error: Unexpected endpoint or method. (POST /v1/chat/completion)")),
        failed(QStringLiteral("a top-level error object (vLLM)"),
               document(400, R"({"object":"error","message":"Sampling temperature must be non-negative","type":"BadRequestError","param":null,"code":400})"),
               QStringLiteral("HTTP 400: Sampling temperature must be non-negative")),
        // The usual set-up mistakes, in plain words.
        failed(QStringLiteral("a text-only model (llama.cpp without --mmproj)"),
               ChatReply::serviceError(500, QStringLiteral("image input is not supported - hint: if this is "
                                                           "unexpected, you may need to provide the mmproj")),
               QStringLiteral("The model does not read images: choose a model that does (a vision model) (HTTP 500: "
                              "image input is not supported - hint: if this is unexpected, you may need to provide "
                              "the mmproj)")),
        failed(QStringLiteral("one image per request (vLLM's default)"),
               document(400, R"({"object":"error","message":"At most 1 image(s) may be provided in one request.","type":"BadRequestError","param":null,"code":400})"),
               QStringLiteral("The server takes at most 1 photo(s) per request: choose fewer photos, or raise the "
                              "server's limit (vLLM: --limit-mm-per-prompt) (HTTP 400: At most 1 image(s) may be "
                              "provided in one request.)")),
        failed(QStringLiteral("an unknown model name (Ollama)"),
               ChatReply::serviceError(404, QStringLiteral("model \"llava:34b\" not found, try pulling it first")),
               QStringLiteral("The service does not know the model \"%1\": check its name (Load models lists the "
                              "ones it has) (HTTP 404: model \"llava:34b\" not found, try pulling it first)")
                   .arg(RequestedModel)),
        failed(QStringLiteral("a wrong key (OpenAI)"),
               ChatReply::serviceError(401, QStringLiteral("Incorrect API key provided: sk-wrong.")),
               QStringLiteral("The service did not accept the key: check the key in Settings → Caption service (HTTP "
                              "401: Incorrect API key provided: sk-wrong.)")),
        failed(QStringLiteral("a choice's error (OpenRouter)"),
               completion(assistant(QString()),
                          {{QStringLiteral("finish_reason"), QStringLiteral("error")},
                           {QStringLiteral("error"),
                            QJsonObject{{QStringLiteral("code"), 502},
                                        {QStringLiteral("message"), QStringLiteral("Provider returned error")}}}}),
               QStringLiteral("The service reported an error: Provider returned error")),
        failed(QStringLiteral("finish_reason error without words"),
               completion(assistant(QString()), {{QStringLiteral("finish_reason"), QStringLiteral("error")}}),
               QStringLiteral("The service reported an error")),
        failed(QStringLiteral("a refused request (HTTP 500, not JSON)"),
               ChatReply::raw(500, "<html>Internal Server Error</html>", "text/html"), QStringLiteral("HTTP 500")),
        // Cut off by the output limit.
        noCaptions(QStringLiteral("finish_reason length, the JSON cut off"),
                   cutOff(R"({"data":[{"describe":"Golden hour"},{"describe":"Salt in)"), cutOffWords),
        noCaptions(QStringLiteral("finish_reason length while still thinking"),
                   cutOff(QStringLiteral("<think>") + quotedJson), cutOffWords),
        captions(QStringLiteral("finish_reason length, the captions complete"), cutOff(Payload)),
        // No captions at all.
        noCaptions(QStringLiteral("an empty caption list"), ChatReply::captions({}), withoutCaptions),
        noCaptions(QStringLiteral("content null"), completion(assistant(QJsonValue::Null)), withoutCaptions),
        noCaptions(QStringLiteral("nothing but thinking"),
                   completion(assistant(QStringLiteral("<think>") + quotedJson + QStringLiteral("</think>"))),
                   withoutCaptions),
    };
}

namespace {
// Makes one server-sent event: a data line closed by a blank line. The JSON has to be compact,
// since an indented document would spread over several lines and only the first would follow
// "data: ".
QByteArray chunk(const QJsonObject &choice, const QString &model)
{
    const QJsonObject document{{QStringLiteral("id"), QStringLiteral("chatcmpl-7")},
                               {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
                               {QStringLiteral("model"), model},
                               {QStringLiteral("choices"), QJsonArray{choice}}};
    return "data: " + QJsonDocument(document).toJson(QJsonDocument::Compact) + "\n\n";
}

// The finish reason defaults to an explicit null, for a chunk with more to come. streamedLike
// passes the reply's own reason with the last chunk only.
QJsonObject deltaChoice(const QJsonObject &delta, const QJsonValue &finishReason = QJsonValue::Null)
{
    return QJsonObject{{QStringLiteral("index"), 0},
                       {QStringLiteral("delta"), delta},
                       {QStringLiteral("finish_reason"), finishReason}};
}
} // namespace

ChatReply streamedLike(const ChatReply &whole)
{
    // A body that is not JSON, such as an HTML page, parses to a null document and so to an empty
    // object, which the next check catches.
    const QJsonObject document = QJsonDocument::fromJson(whole.body).object();
    if (whole.status != 200 || document.isEmpty())
        return whole; // no chat reply: servers answer those whole
    const QJsonArray choices = document.value(QStringLiteral("choices")).toArray();
    // A 200 document without choices, such as an error object, becomes a single event with no
    // [DONE] after it. The body is used as it stands, so it must be on one line.
    if (choices.isEmpty())
        return ChatReply::stream({"data: " + whole.body + "\n\n"});
    // Only the first choice is streamed, which is enough for completion, as it puts exactly one in
    // the array.
    const QJsonObject choice = choices.first().toObject();
    const QString model = document.value(QStringLiteral("model")).toString();
    const QJsonObject message = choice.value(QStringLiteral("message")).toObject();
    QList<QByteArray> events{chunk(deltaChoice({{QStringLiteral("role"), QStringLiteral("assistant")}}), model)};
    // These go out before the content, each in one piece. A member that is absent or not a string
    // gets no chunk.
    for (const QString &member : {QStringLiteral("reasoning_content"), QStringLiteral("reasoning"),
                                 QStringLiteral("thinking"), QStringLiteral("refusal")}) {
        if (message.value(member).isString())
            events.append(chunk(deltaChoice({{member, message.value(member)}}), model));
    }
    const QJsonValue content = message.value(QStringLiteral("content"));
    // Null content takes neither branch: the stream is then the role chunk, any reasoning or
    // refusal, the last chunk and [DONE].
    if (content.isString()) {
        const QString text = content.toString();
        // Steps of five cut through words and JSON syntax, so a reader has to join the pieces
        // before parsing. Payload has 68 characters and gives 14 chunks, the last with 3; an empty
        // string gives none.
        for (qsizetype at = 0; at < text.size(); at += 5)
            events.append(chunk(deltaChoice({{QStringLiteral("content"), text.mid(at, 5)}}), model));
    } else if (content.isArray()) {
        // Each part stays whole but travels in an array of its own, so the Payload split in two
        // parts arrives in two chunks.
        for (const QJsonValue &part : content.toArray())
            events.append(chunk(deltaChoice({{QStringLiteral("content"), QJsonArray{part}}}), model));
    }
    // The finish reason comes with an empty delta after all the content, so a reader learns of
    // "length" only once it has had every piece.
    QJsonObject last = deltaChoice({}, choice.value(QStringLiteral("finish_reason")));
    // The error sits beside the delta in the choice, not inside it, just as it sits beside the
    // message in the whole reply.
    if (choice.contains(QStringLiteral("error")))
        last.insert(QStringLiteral("error"), choice.value(QStringLiteral("error")));
    events.append(chunk(last, model));
    events.append("data: [DONE]\n\n");
    return ChatReply::stream(events);
}

QList<ServerReplyCase> streamedServerReplyCases()
{
    QList<ServerReplyCase> cases = serverReplyCases();
    for (ServerReplyCase &shape : cases) {
        shape.reply = streamedLike(shape.reply);
        // This matches the row's exact name in serverReplyCases. After a rename there, the row
        // would silently keep the expectations meant for a whole reply.
        if (shape.name == QLatin1String("finish_reason length, the JSON cut off")) {
            // "Golden hour" was whole, and shown, before the cut.
            shape.captions = QStringList{Captions.first()};
            // This row alone has both captions and a message, so counted() is true although the
            // command fails. The exit code goes from 6 to 3, and the command line is the message
            // itself, without the prefix that failed adds.
            shape.message = QStringLiteral("The reply stopped after 1 caption: The reply was cut off before the "
                                           "captions were complete (the model's output limit)");
            shape.exitCode = 3;
            shape.commandLine = shape.message;
        }
    }
    return cases;
}

// Values must be added to a row in the order of the columns: shape, then own, then streamed, the
// last two only where present. With eachService, two cases and two streamed ones give 2 × 2 + 2 =
// 6 rows.
void addServerReplyRows(const QList<ServerReplyCase> &cases, bool eachService, const QList<ServerReplyCase> &streamed)
{
    const bool withStreams = !streamed.isEmpty();
    QTest::addColumn<ServerReplyCase>("shape");
    if (eachService)
        QTest::addColumn<bool>("own");
    if (withStreams)
        QTest::addColumn<bool>("streamed");
    // Without streamed shapes the column is absent, and a row must then carry no value for it.
    const auto add = [withStreams](QTestData &row, bool isStreamed) {
        if (withStreams)
            row << isStreamed;
    };
    for (const ServerReplyCase &shape : cases) {
        if (!eachService) {
            add(QTest::newRow(qPrintable(shape.name)) << shape, false);
            continue;
        }
        add(QTest::addRow("%s, the app's service", qPrintable(shape.name)) << shape << false, false);
        add(QTest::addRow("%s, the user's service", qPrintable(shape.name)) << shape << true, false);
    }
    // The "streamed" column is sure to exist inside this loop, as the loop runs only when streamed
    // has entries. That is why the value is added here without the check in add.
    for (const ServerReplyCase &shape : streamed) {
        QTestData &row = eachService ? (QTest::addRow("%s, streamed", qPrintable(shape.name)) << shape << false)
                                     : (QTest::addRow("%s, streamed", qPrintable(shape.name)) << shape);
        row << true;
    }
}
