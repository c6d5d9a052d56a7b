#pragma once

#include <QString>

// Plain words for the set-up mistakes people make with a caption service of
// their own, read from the HTTP status and the service's own message as
// OpenAI, llama.cpp's server, Ollama, vLLM and LM Studio word them: a model
// that does not read images, a server that takes fewer images per request
// than were sent, a model name the service does not know, a key it does not
// accept, a server still loading its model. Empty when the answer is none of
// these; the service's own words are always shown beside (GenerationErrors).
namespace ServiceTrouble {

// `model` is the model the request named, for the words about an unknown one.
[[nodiscard]] QString explain(int httpStatus, const QString &serviceMessage, const QString &model);

} // namespace ServiceTrouble
