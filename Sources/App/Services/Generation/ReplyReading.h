#pragma once

#include "Services/Support/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Chat-completion replies as OpenAI-compatible servers really send them, on
// top of the strict reply model (ResponseModel::decode): what that model
// accepts reads the same here, and where a server goes beyond it this layer
// still finds the answer, or the service's own reason for giving none.
//
// - A message's content may be a string, null, or a list of parts; the text
//   parts are joined in order, thinking and reasoning parts are left out, and
//   so are the `reasoning`, `reasoning_content` and `thinking` members.
// - An error in the body fails the reply whatever the HTTP status said.
// - A refusal is a failure with the model's own words.
//
// Each piece reads one JSON object, so a streamed reply can use the same
// rules on each chunk (its `delta` has a message's shape) and on the text it
// has gathered so far.
namespace ReplyReading {

// The reply's text with the model's thinking taken out: each <think>…</think>
// block, everything before a </think> that closes nothing (servers whose
// template opened the block for the model), and an unclosed <think> to the
// end (a model cut off while it was still thinking).
[[nodiscard]] QString withoutThinking(const QString &text);

// What a message, or a streamed chunk's delta, says.
struct MessageText
{
    QString text;    // the content, parts joined; empty for null or no content
    QString refusal; // not empty: the model refused, in these words
    bool readable = true; // false: content of a kind no server sends (a number, an object)
};
[[nodiscard]] MessageText messageText(const QJsonObject &message);

// The service's error in a document: {"error":{"message":…}}, {"error":"…"}
// (LM Studio) or {"object":"error","message":…} (vLLM). Present with an empty
// text when the document says "error" without saying what.
[[nodiscard]] std::optional<QString> documentError(const QJsonObject &document);
// An error reported in a choice: its `error` member, or finish_reason "error".
[[nodiscard]] std::optional<QString> choiceError(const QJsonObject &choice);
// What a refused request's body says: its error, or a bare top-level
// "message"; empty when it says nothing readable.
[[nodiscard]] QString serviceMessage(const QByteArray &body);
// A service's words as they are shown and printed: trimmed, and long pages cut.
[[nodiscard]] QString shortened(const QString &message);

struct Answer
{
    QString text;         // the first choice's content, as the model wrote it
    QString finishReason; // "stop", "length", … or empty
    QString model;        // the model the service says answered; may be empty
};

// The first choice of a reply body that came with this HTTP status, or why
// there is none: the service's error (at any status), a refusal, a refused
// request without a chat reply (the status and the service's message), no
// choice at all ("No data"), or a body that is no chat reply (the strict
// model's decoding error). `model` is the model the request named, for the
// error's wording.
[[nodiscard]] Result<Answer> read(const QByteArray &body, int httpStatus, const QString &model);

// The answer as the caption pipeline takes it: cut off by the model's output
// limit, a reply without a caption payload in it fails as cut off; captions
// that decode anyway stand.
[[nodiscard]] Result<Answer> complete(const Answer &answer);

} // namespace ReplyReading
