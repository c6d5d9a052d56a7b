#pragma once

#include "Support/ChatReply.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Replies as current OpenAI-compatible servers send them (llama.cpp's server,
// Ollama's /v1, vLLM, LM Studio, OpenRouter, OpenAI): thinking models, content
// as parts, errors in the body, refusals, replies cut off, empty caption
// lists, and plain replies. One table, run through the caption generator, the
// home screen's flow and `quillora caption`, each checking what it shows.
struct ServerReplyCase
{
    QString name;
    ChatReply reply;
    QStringList captions; // shown; empty: the generation fails
    QString message;      // a failure's words, as the app shows them
    int exitCode = 0;     // `quillora caption`'s: 0, 3 (the service failed) or 6 (no captions)
    QString commandLine;  // a failure's line on the command's stderr, after "quillora caption: "

    // Counted against the allowance only with captions (and then once).
    [[nodiscard]] bool counted() const { return !captions.isEmpty(); }
};

// The model the requests name: the test configuration's server_model.
inline const QString RequestedModel = QStringLiteral("test-vision-model");

QList<ServerReplyCase> serverReplyCases();
// The same replies as the servers stream them when asked ("stream": true):
// each chat reply as chat.completion.chunk events (content in pieces, parts
// as parts, the reasoning members, refusal, errors and finish reason in their
// chunks), then [DONE]; an error document as an event; what is no chat reply
// (a refused request, a page) as it was, as servers answer those. What is
// shown is the same, except where a caption was whole before the reply was
// cut off: a streamed caption on screen stays.
QList<ServerReplyCase> streamedServerReplyCases();
// A whole 200 chat reply as the events of its stream.
ChatReply streamedLike(const ChatReply &whole);
Q_DECLARE_METATYPE(ServerReplyCase)

// A table as the rows of a data function: the column "shape"; with
// `eachService` also "own" (false: the app's own service, true: one the user
// set), each shape then in two rows. Given `streamed` shapes, also the column
// "streamed": the shapes above false, then each streamed one through the
// app's own service.
void addServerReplyRows(const QList<ServerReplyCase> &cases, bool eachService,
                        const QList<ServerReplyCase> &streamed = {});
