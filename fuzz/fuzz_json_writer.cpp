// The request writer. Not a decoder, but it carries outside text (the user's
// prompt, captions, option names) into the JSON the service parses, so its
// escaping and UTF-16 to UTF-8 conversion get the same treatment. The input
// describes documents of objects, arrays and strings; each is written with
// JsonTextWriter and built beside it as a QJsonValue. A document whose strings
// are all valid UTF-16 must parse back, with QJsonDocument, equal to what was
// built; one with an unpaired surrogate must fail. Long strings cross the
// writer's conversion blocks, also with a surrogate pair across the border.

#include "FuzzSupport.h"

#include "Services/Generation/JsonTextWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <fuzzer/FuzzedDataProvider.h>

#include <array>

namespace {
constexpr int MaxDepth = 8;
constexpr std::array<QLatin1StringView, 8> memberNames = {
    QLatin1StringView("model"), QLatin1StringView("messages"), QLatin1StringView("role"),
    QLatin1StringView("content"), QLatin1StringView("type"), QLatin1StringView("text"),
    QLatin1StringView("image_url"), QLatin1StringView("url"),
};

class DocumentBuilder
{
public:
    DocumentBuilder(FuzzedDataProvider &input, JsonTextWriter &writer)
        : m_input(input)
        , m_writer(writer)
    {
    }

    [[nodiscard]] bool hasInvalidText() const { return m_invalidText; }

    QJsonValue document()
    {
        return m_input.ConsumeBool() ? QJsonValue(object(0)) : QJsonValue(array(0));
    }

private:
    QJsonValue value(int depth)
    {
        const int kind = depth >= MaxDepth ? 0 : m_input.ConsumeIntegralInRange(0, 3);
        switch (kind) {
        case 1: return object(depth + 1);
        case 2: return array(depth + 1);
        default: return string();
        }
    }

    QJsonObject object(int depth)
    {
        QJsonObject expected;
        m_writer.beginObject();
        // Distinct names: a repeated member would leave the comparison to the parser's choice.
        const auto first = m_input.ConsumeIntegralInRange<size_t>(0, memberNames.size() - 1);
        const auto count = m_input.ConsumeIntegralInRange<size_t>(0, memberNames.size());
        for (size_t i = 0; i < count && m_input.remaining_bytes() > 0; ++i) {
            const QLatin1StringView name = memberNames[(first + i) % memberNames.size()];
            m_writer.key(name);
            expected.insert(name, value(depth));
        }
        m_writer.endObject();
        return expected;
    }

    QJsonArray array(int depth)
    {
        QJsonArray expected;
        m_writer.beginArray();
        const int count = m_input.ConsumeIntegralInRange(0, 8);
        for (int i = 0; i < count && m_input.remaining_bytes() > 0; ++i)
            expected.append(value(depth));
        m_writer.endArray();
        return expected;
    }

    // UTF-16 units of every kind the escaping and conversion tell apart.
    char16_t unit()
    {
        const auto raw = m_input.ConsumeIntegral<quint16>();
        switch (m_input.ConsumeIntegralInRange(0, 5)) {
        case 0: return char16_t(raw & 0x7f);        // ASCII, quotes and backslashes included
        case 1: return char16_t(raw & 0x1f);        // control characters
        case 2: return char16_t(0x80 + raw % 0x780); // two UTF-8 bytes
        case 3: return char16_t(raw);                // anything, lone surrogates included
        default: {
            // Three UTF-8 bytes: U+0800 to U+FFFF without the surrogates.
            const quint16 v = raw % 0xf000;
            return char16_t(v < 0xd000 ? 0x800 + v : 0xe000 + (v - 0xd000));
        }
        }
    }

    QJsonValue string()
    {
        QString text;
        const int pieces = m_input.ConsumeIntegralInRange(0, 8);
        for (int p = 0; p < pieces && m_input.remaining_bytes() > 0; ++p) {
            if (m_input.ConsumeBool()) {
                // A code point beyond the BMP: a surrogate pair.
                const char32_t code = 0x10000 + m_input.ConsumeIntegralInRange<char32_t>(0, 0xfffff);
                text.append(QChar::highSurrogate(code));
                text.append(QChar::lowSurrogate(code));
            } else {
                text.append(QChar(unit()));
            }
        }
        // Now and then the text repeated past the writer's block of 4096 units,
        // with one unit more or less so the pairs land on both sides of a border.
        if (!text.isEmpty() && m_input.ConsumeIntegralInRange(0, 15) == 0) {
            const qsizetype target = 4096 + m_input.ConsumeIntegralInRange(-3, 3);
            const qsizetype repeats = target / text.size() + 1;
            text = text.repeated(repeats);
            text.truncate(target + m_input.ConsumeIntegralInRange(0, 2));
        }
        if (!QStringView(text).isValidUtf16())
            m_invalidText = true;
        m_writer.string(text);
        return QJsonValue(text);
    }

    FuzzedDataProvider &m_input;
    JsonTextWriter &m_writer;
    bool m_invalidText = false;
};

void checkDocument(const QByteArray &text, const QJsonValue &expected)
{
    Fuzz::check(Fuzz::isCleanUtf8(text), "the writer produced text that is not UTF-8");
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "parse error: %s at %d\n", qPrintable(error.errorString()), error.offset);
        Fuzz::check(false, "the writer produced text that is not JSON");
    }
    const QJsonDocument built = expected.isObject() ? QJsonDocument(expected.toObject()) : QJsonDocument(expected.toArray());
    const QJsonValue read = parsed.isObject() ? QJsonValue(parsed.object()) : QJsonValue(parsed.array());
    if (!Fuzz::sameJsonAfterParsing(read, expected)) {
        std::fprintf(stderr, "written: %s\nbuilt:   %s\n", text.toHex().constData(),
                     built.toJson(QJsonDocument::Compact).toHex().constData());
        Fuzz::check(false, "the written JSON reads back as a different document");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::quietQt();
    FuzzedDataProvider input(data, size);
    JsonTextWriter writer(input.ConsumeIntegralInRange<qsizetype>(0, 256));
    // The same writer serves several documents; a failure stays with it.
    bool failed = false;
    const int documents = input.ConsumeIntegralInRange(1, 3);
    for (int d = 0; d < documents; ++d) {
        DocumentBuilder builder(input, writer);
        const QJsonValue expected = builder.document();
        failed = failed || builder.hasInvalidText();
        Fuzz::check(writer.ok() == !failed, failed ? "an unpaired surrogate was written without failing"
                                                   : "the writer failed on valid text");
        const QByteArray text = writer.take();
        if (failed)
            Fuzz::check(!writer.error().isEmpty(), "a failure without a message");
        else
            checkDocument(text, expected);
    }
    return 0;
}
