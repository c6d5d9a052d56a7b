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

QList<ServerReplyCase> serverReplyCases();
Q_DECLARE_METATYPE(ServerReplyCase)
