#include "Services/Generation/ServiceTrouble.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
bool mentionsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}
} // namespace

QString ServiceTrouble::explain(int httpStatus, const QString &serviceMessage, const QString &model)
{
    const QString said = serviceMessage.toLower();

    // vLLM: "At most 1 image(s) may be provided in one request."
    static const QRegularExpression imageLimit(QStringLiteral(R"(at most (\d+) image)"));
    if (const QRegularExpressionMatch limit = imageLimit.match(said); limit.hasMatch())
        return QCoreApplication::translate("ServiceTrouble",
                                           "The server takes at most %1 photo(s) per request: choose fewer photos, "
                                           "or raise the server's limit (vLLM: --limit-mm-per-prompt)")
            .arg(limit.captured(1));

    // llama.cpp's server while it loads: 503 "Loading model".
    if (httpStatus == 503 && said.contains(QLatin1String("loading")))
        return QCoreApplication::translate("ServiceTrouble", "The server is still loading its model: try again in a moment");

    // 401 from every server; 403 where the words say it is the key.
    if (httpStatus == 401
        || (httpStatus == 403 && mentionsAny(said, {"key", "token", "auth"}))
        || mentionsAny(said, {"incorrect api key", "invalid api key", "invalid_api_key"}))
        return QCoreApplication::translate("ServiceTrouble", "The service did not accept the key: check the key in Settings → Caption service");

    // "image input is not supported" (llama.cpp without --mmproj), "does not
    // support images" (LM Studio), "image_url is only supported by certain
    // models" (OpenAI), "… is not a multimodal model" (vLLM).
    const bool aboutImages = mentionsAny(said, {"image", "vision", "multimodal", "multi-modal", "mmproj"});
    const bool refused = mentionsAny(said, {"not support", "unsupported", "only supported", "not a multimodal",
                                            "not multimodal", "does not accept", "cannot process", "no vision"});
    if (aboutImages && refused)
        return QCoreApplication::translate("ServiceTrouble", "The model does not read images: choose a model that does (a vision model)");

    // "The model `x` does not exist" (OpenAI, vLLM), "model \"x\" not found, try
    // pulling it first" (Ollama), "model_not_found".
    if (said.contains(QLatin1String("model"))
        && mentionsAny(said, {"not found", "does not exist", "no such model", "unknown model", "model_not_found"}))
        return model.isEmpty() ? QCoreApplication::translate("ServiceTrouble", "The service does not know the model: check its name")
                               : QCoreApplication::translate("ServiceTrouble", "The service does not know the model \"%1\": check "
                                                                              "its name (Load models lists the ones it has)")
                                     .arg(model);
    return QString();
}
