/*
 * Reads a streamed reply event by event, building the filtered text to hand on and the whole
 * answer side by side. feed() gives the bytes to the event parser, take() sorts an event into end
 * mark, error or chunk, and takeChunk() adds the delta to m_answer and sends the same text through
 * the thinking filter. The first error stays in m_error and, like [DONE], stops the reading.
 * Callers feed until the bytes run out, call finish() for text the filter still holds, and ask
 * result() for the outcome.
 */
#include "Services/Generation/ReplyStream.h"

#include "Services/Generation/GenerationErrors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
// A piece marked restart replaces what this call has gathered, and copying it whole carries the
// mark to the caller. Later plain pieces add text and leave the mark set.
void append(ThinkingFilter::Output &out, const ThinkingFilter::Output &more)
{
    if (more.restart)
        out = more;
    else
        out.text += more.text;
}

// The chunk's part of the first choice: the one with index 0 (servers that
// write several choices number them), or the only one.
std::optional<QJsonObject> firstChoice(const QJsonArray &choices)
{
    for (const QJsonValue &value : choices) {
        // A choice without an index counts when it stands alone; of two unnumbered choices neither
        // is taken. An index that is not a number reads as -1 and is passed over.
        const QJsonObject choice = value.toObject();
        const QJsonValue index = choice.value(QLatin1String("index"));
        if (index.isUndefined() ? choices.size() == 1 : index.toInteger(-1) == 0)
            return choice;
    }
    return std::nullopt;
}
} // namespace

ReplyStream::ReplyStream(int httpStatus, QString model)
    : m_httpStatus(httpStatus)
    , m_model(std::move(model))
{
    m_events.readErrorLines();
}

ThinkingFilter::Output ReplyStream::feed(QByteArrayView bytes)
{
    ThinkingFilter::Output out;
    if (ended())
        return out;
    const QList<ServerSentEvent> events = m_events.feed(bytes);
    for (const ServerSentEvent &event : events) {
        take(event, out);
        // Events that arrived in the same bytes after the end mark or an error are dropped.
        if (ended())
            break;
    }
    // Overflow is tested after the parsed events are taken, so an end mark or error among them
    // wins over it.
    if (m_events.overflowed() && !ended())
        fail(GenerationErrors::decoding(QStringLiteral("an event of the reply stream is larger than %1 bytes")
                                            .arg(ServerSentEventParser::DefaultMaxEventBytes)));
    return out;
}

ThinkingFilter::Output ReplyStream::finish()
{
    // After an error the held-back text is not handed out.
    return m_error ? ThinkingFilter::Output{} : m_thinking.finish();
}

void ReplyStream::fail(const Error &error)
{
    if (!m_error)
        m_error = error;
}

void ReplyStream::take(const ServerSentEvent &event, ThinkingFilter::Output &out)
{
    // The end mark is not valid JSON, so it has to be caught before parsing, which would report it
    // as a decoding failure.
    if (event.data.trimmed() == QLatin1String("[DONE]")) {
        m_done = true;
        return;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(event.data.toUtf8(), &parseError);
    const bool isObject = parseError.error == QJsonParseError::NoError && document.isObject();
    if (event.type == QLatin1String("error")) {
        // The service's words, however it wrote them.
        std::optional<QString> said = isObject ? ReplyReading::documentError(document.object()) : std::nullopt;
        if (!said && isObject && !document.object().value(QLatin1String("message")).toString().isEmpty())
            said = ReplyReading::shortened(document.object().value(QLatin1String("message")).toString());
        // The wording falls back in steps: a known error document, a bare "message", then the raw
        // data, so an event whose data is the plain word overloaded is reported with that word.
        fail(GenerationErrors::service(m_httpStatus, said ? *said : ReplyReading::shortened(event.data), m_model));
        return;
    }
    if (!isObject) {
        fail(GenerationErrors::decoding(QStringLiteral("an event of the reply stream is not a JSON object")));
        return;
    }
    takeChunk(document.object(), out);
}

void ReplyStream::takeChunk(const QJsonObject &chunk, ThinkingFilter::Output &out)
{
    if (const auto error = ReplyReading::documentError(chunk)) {
        fail(GenerationErrors::service(m_httpStatus, *error, m_model));
        return;
    }
    // Later chunks may leave the model out; an empty name must not erase one already known.
    if (const QString model = chunk.value(QLatin1String("model")).toString(); !model.isEmpty())
        m_answer.model = model;
    // A chunk without a choice (the usage at the end, a keep-alive object) says nothing.
    const std::optional<QJsonObject> choice = firstChoice(chunk.value(QLatin1String("choices")).toArray());
    if (!choice)
        return;
    if (const auto error = ReplyReading::choiceError(*choice)) {
        fail(GenerationErrors::service(m_httpStatus, *error, m_model));
        return;
    }
    // The delta has a message's shape; a few servers send the last one as a message.
    const QJsonValue delta = choice->contains(QLatin1String("delta")) ? choice->value(QLatin1String("delta"))
                                                                      : choice->value(QLatin1String("message"));
    // A null or missing delta is no failure, and the finish reason below is still read.
    if (delta.isObject()) {
        const ReplyReading::MessageText said = ReplyReading::messageText(delta.toObject());
        if (!said.readable) {
            fail(GenerationErrors::decoding(QStringLiteral("a delta of the reply stream has content of no known kind")));
            return;
        }
        // A refusal streams in pieces too, spaces included.
        const QJsonValue refusal = delta.toObject().value(QLatin1String("refusal"));
        // The raw member is used because messageText() trims: "I " and "cannot" would otherwise
        // join as "Icannot". The fallback covers a refusal sent as a content part.
        m_refusal += refusal.isString() ? refusal.toString() : said.refusal;
        if (!said.text.isEmpty()) {
            m_answer.text += said.text;
            append(out, m_thinking.feed(said.text));
        }
    }
    if (const QString reason = choice->value(QLatin1String("finish_reason")).toString(); !reason.isEmpty())
        m_answer.finishReason = reason;
}

Result<ReplyReading::Answer> ReplyStream::result() const
{
    if (m_error)
        return *m_error;
    // A refusal outranks text that was streamed before it, and it is trimmed once here, when the
    // pieces are complete.
    if (!m_refusal.trimmed().isEmpty())
        return GenerationErrors::refusal(ReplyReading::shortened(m_refusal));
    // A failing status whose body named no error still fails the reply, with no words to show;
    // status 0 passes, as in ReplyReading.
    if (m_httpStatus != 0 && (m_httpStatus < 200 || m_httpStatus > 299))
        return GenerationErrors::service(m_httpStatus, QString(), m_model);
    // Either sign of the end is enough: a finish reason without [DONE] still makes a whole reply.
    if (!m_done && m_answer.finishReason.isEmpty())
        return GenerationErrors::streamCut();
    return m_answer;
}
