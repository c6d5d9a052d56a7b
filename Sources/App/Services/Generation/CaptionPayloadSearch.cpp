// Finding the caption payload in the text a model wrote: models wrap the
// JSON they were asked for in prose, in a fenced block, or put their thinking
// (which may quote JSON of its own) before it. The strict decoding of what is
// found is ResponseData::decode's.
#include "Services/Generation/ChatWire.h"

#include "Services/Generation/ReplyReading.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <optional>

namespace {
bool isJsonDocument(const QByteArray &text)
{
    QJsonParseError error{};
    QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError;
}

// The first ``` fence's body, with an optional "json" tag after the opening fence.
std::optional<QByteArray> fencedBlock(const QByteArray &text)
{
    const qsizetype open = text.indexOf("```");
    if (open < 0)
        return std::nullopt;
    qsizetype start = open + 3;
    if (text.mid(start, 4).toLower() == "json")
        start += 4;
    const qsizetype close = text.indexOf("```", start);
    if (close < 0)
        return std::nullopt;
    return text.mid(start, close - start).trimmed();
}

// The first {...} whose braces balance (braces inside strings do not count)
// and which is a JSON document by itself. Each try is one pass over the rest
// of the text, so only the first few opening braces are tried: a reply of
// nothing but braces must not take quadratic time.
constexpr int MaxObjectStarts = 16;

std::optional<QByteArray> firstBalancedObject(const QByteArray &text)
{
    int tries = 0;
    for (qsizetype open = text.indexOf('{'); open >= 0 && tries < MaxObjectStarts;
         open = text.indexOf('{', open + 1), ++tries) {
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        for (qsizetype i = open; i < text.size(); ++i) {
            const char c = text.at(i);
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                const QByteArray candidate = text.mid(open, i - open + 1);
                if (isJsonDocument(candidate))
                    return candidate;
                break;
            }
        }
    }
    return std::nullopt;
}
} // namespace

QByteArray ResponseData::payloadOf(const QString &content)
{
    // Thinking goes first: JSON it quotes is no answer.
    const QByteArray text = ReplyReading::withoutThinking(content).toUtf8();
    if (isJsonDocument(text))
        return text;
    if (const auto fenced = fencedBlock(text); fenced && isJsonDocument(*fenced))
        return *fenced;
    if (const auto object = firstBalancedObject(text))
        return *object;
    return text; // fails to decode, as any prose does
}

Result<ResponseData> ResponseData::decodeContent(const QString &content)
{
    return decode(payloadOf(content));
}

