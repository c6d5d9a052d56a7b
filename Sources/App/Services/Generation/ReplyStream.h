#pragma once

#include "Services/Generation/ReplyReading.h"
#include "Services/Generation/ThinkingFilter.h"
#include "Services/Support/Error.h"
#include "Services/Support/ServerSentEventParser.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// A streamed chat-completion reply (text/event-stream: `data: {chat.completion.chunk}`
// events, then `data: [DONE]`) read as its bytes arrive, by the rules
// ReplyReading applies to a whole reply: the first choice's delta read as a
// message (string or parts, reasoning left out), the service's error in an
// event (an `error` event, or an error document as the data) or in a choice,
// a refusal, a reply cut off by the output limit. What it hands on is the
// text with the model's thinking out, piece by piece (ThinkingFilter).
class ReplyStream
{
public:
    // The reply's HTTP status, and the model the request named (for the
    // errors' wording).
    ReplyStream(int httpStatus, QString model);

    // What these bytes added to the text; nothing once the stream has ended.
    [[nodiscard]] ThinkingFilter::Output feed(QByteArrayView bytes);
    // The bytes are over: what was held back as a possible tag.
    [[nodiscard]] ThinkingFilter::Output finish();

    // [DONE] came, or an error: nothing after it is read.
    [[nodiscard]] bool ended() const { return m_done || m_error.has_value(); }
    // The whole reply, as a whole reply's reading gives it: the text as the
    // model wrote it (thinking in), or the service's error, a refusal, or a
    // stream that stopped before its end ([DONE] or a finish reason).
    [[nodiscard]] Result<ReplyReading::Answer> result() const;

private:
    void take(const ServerSentEvent &event, ThinkingFilter::Output &out);
    void takeChunk(const QJsonObject &chunk, ThinkingFilter::Output &out);
    void fail(const Error &error);

    ServerSentEventParser m_events;
    ThinkingFilter m_thinking;
    ReplyReading::Answer m_answer;
    QString m_refusal;
    std::optional<Error> m_error;
    int m_httpStatus = 0;
    QString m_model;
    bool m_done = false;
};
