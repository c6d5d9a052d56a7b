#include "Services/Generation/CaptionStream.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ReplyReading.h"
#include "Services/Generation/ReplyStream.h"
#include "Services/Generation/ThinkingFilter.h"
#include "Support/ChatReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// What a streamed reply came to: the text passed on (restarts applied), the
// captions in the order they were handed over, and the reply's reading.
struct Read
{
    QString text;
    QStringList captions;
    QList<int> captionsAtPiece; // after which piece each caption was handed over
    std::optional<Result<ReplyReading::Answer>> result;
};

Read readPieces(const QList<QByteArray> &pieces, int httpStatus = 200)
{
    ReplyStream stream(httpStatus, QStringLiteral("asked-model"));
    CaptionStream captions;
    Read read;
    const auto take = [&](const ThinkingFilter::Output &out, int piece) {
        if (out.restart) {
            read.text.clear();
            read.captions.clear();
            read.captionsAtPiece.clear();
            captions.restart();
        }
        read.text += out.text;
        for (const DescriptionItem &item : captions.feed(out.text)) {
            read.captions << item.describe;
            read.captionsAtPiece << piece;
        }
    };
    for (int i = 0; i < pieces.size(); ++i)
        take(stream.feed(pieces[i]), i);
    take(stream.finish(), int(pieces.size()));
    read.result = stream.result();
    return read;
}

QList<QByteArray> cut(const QByteArray &whole, const QList<qsizetype> &offsets)
{
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (const qsizetype at : offsets) {
        pieces << whole.mid(from, at - from);
        from = at;
    }
    return pieces << whole.mid(from);
}

QList<QByteArray> bytewise(const QByteArray &whole)
{
    QList<QByteArray> pieces;
    for (const char c : whole)
        pieces << QByteArray(1, c);
    return pieces;
}

QByteArray joined(const QList<QByteArray> &events)
{
    QByteArray out;
    for (const QByteArray &e : events)
        out += e;
    return out;
}

QByteArray sseEvent(const QJsonObject &object, const QByteArray &type = {})
{
    return (type.isEmpty() ? QByteArray() : "event: " + type + "\n") + "data: "
           + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

QString errorOf(const Read &read)
{
    return read.result && !read.result->ok() ? read.result->error().description : QString();
}

// A payload with what splits badly: two-unit characters, escapes (a \u one
// among them), quotes and braces inside strings.
const QStringList Awkward{QStringLiteral("Café au lait ☕ at dawn 😀"), QStringLiteral("Say \"cheese\" {or not}"),
                          QStringLiteral("Tab\there, back\\slash"), QStringLiteral("Ünïcödé ünd ß")};

QString awkwardPayload()
{
    // \u escapes written by the model itself, inside the content.
    QString payload = ChatReply::captionPayload(Awkward);
    payload.replace(QStringLiteral("é"), QStringLiteral("\\u00e9"));
    return payload;
}
} // namespace

Q_DECLARE_METATYPE(Error)

class TestReplyStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Put together, what the filter passes on is what the whole text gives,
    // wherever the text is cut: tags split in two, a lone close in a piece
    // of its own, capitals.
    void thinkingFilterAgreesWithTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no thinking") << "plain {\"a\":1} with < and </ and <thinker>";
        QTest::newRow("a block before the answer") << "<think>maybe {\"data\":[]}</think>\nanswer";
        QTest::newRow("two blocks") << "a<think>x</think>b<think>y</think>c";
        QTest::newRow("tags in capitals") << "<THINK>x</Think>answer";
        QTest::newRow("a lone close: all before it") << "I should answer {\"data\":[]}</think>answer";
        QTest::newRow("a lone close after a block") << "<think>a</think>b</think>c";
        QTest::newRow("an open block runs to the end") << "answer<think>still {\"data\":[]}";
        QTest::newRow("an open inside a block") << "<think>a<think>b</think>c";
        QTest::newRow("ends in half a tag") << "answer</thi";
        QTest::newRow("ends in half an open tag") << "answer<thin";
    }

    void thinkingFilterAgreesWithTheWholeText()
    {
        QFETCH(QString, text);
        const QString expected = ReplyReading::withoutThinking(text);
        const auto run = [](const QStringList &pieces) {
            ThinkingFilter filter;
            QString out;
            const auto take = [&out](const ThinkingFilter::Output &o) {
                if (o.restart)
                    out.clear();
                out += o.text;
            };
            for (const QString &piece : pieces)
                take(filter.feed(piece));
            take(filter.finish());
            return out;
        };
        for (qsizetype at = 0; at <= text.size(); ++at)
            QCOMPARE(run({text.left(at), text.mid(at)}), expected);
        QStringList single;
        for (const QChar c : text)
            single << QString(c);
        QCOMPARE(run(single), expected);
    }

    // Each caption is handed over when its object closes, not at the end;
    // what streams agrees with the strict reading of the whole payload.
    void captionsAsTheirObjectsClose_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("captions");
        const QString three = ChatReply::captionPayload({"One", "Two", "Three"});
        QTest::newRow("bare JSON") << three << QStringList{"One", "Two", "Three"};
        QTest::newRow("white space first") << "\n  " + three << QStringList{"One", "Two", "Three"};
        QTest::newRow("a fenced block") << "```json\n" + three + "\n```" << QStringList{"One", "Two", "Three"};
        QTest::newRow("a bare fence") << "```\n" + three + "\n```" << QStringList{"One", "Two", "Three"};
        QTest::newRow("escapes, \\u and braces in strings") << awkwardPayload() << Awkward;
        QTest::newRow("other members around")
            << R"({"note":{"data":[{"describe":"not this"}]},"data":[{"describe":"A","tone":"x"},{"describe":"B"}],"n":2})"
            << QStringList{"A", "B"};
        QTest::newRow("members spaced out") << "{ \"data\" : [ { \"describe\" : \"A\" } , {\"describe\":\"B\"} ] }"
                                            << QStringList{"A", "B"};
    }

    void captionsAsTheirObjectsClose()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, captions);
        const Result<ResponseData> whole = ResponseData::decodeContent(content);
        QVERIFY(whole.ok());
        QCOMPARE(whole.value().data.size(), captions.size());

        CaptionStream stream;
        QStringList arrived;
        for (qsizetype i = 0; i < content.size(); ++i) {
            for (const DescriptionItem &item : stream.feed(QStringView(content).mid(i, 1))) {
                arrived << item.describe;
                // At its closing brace, not later.
                QCOMPARE(content.at(i), QLatin1Char('}'));
                QVERIFY2(i < content.lastIndexOf(QLatin1Char('}')), "the last caption is before the payload's end");
            }
        }
        QCOMPARE(arrived, captions);
        for (qsizetype i = 0; i < captions.size(); ++i)
            QCOMPARE(whole.value().data[i].describe, captions[i]);
    }

    // Text before the payload may be the model thinking aloud with drafts:
    // nothing streams, and the whole reply is read at its end.
    void payloadNotLeadingIsReadWhole_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("prose first") << "Here you go: " + ChatReply::captionPayload({"One"});
        QTest::newRow("a draft in prose") << "Let me draft {\"data\":[{\"describe\":\"draft\"}]} first";
        QTest::newRow("not JSON after all") << "{\"data\":[{\"describe\":\"x\"]}}";
    }

    void payloadNotLeadingIsReadWhole()
    {
        QFETCH(QString, content);
        CaptionStream stream;
        QVERIFY(stream.feed(content).isEmpty());
        QVERIFY(stream.captions().isEmpty());
    }

    // The wire cut anywhere: between "data:" and its JSON, inside a UTF-8
    // sequence, a \u escape of the event's JSON or of the model's own, a
    // <think> tag, a CR LF. Every cut reads as the whole does.
    void chunkBoundariesAnywhere_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QStringList>("captions");
        // The event JSON escapes nothing; a second copy escapes every non-ASCII
        // character as \u (as Python's servers write it).
        const QString content = "<think>Hmm, {\"data\":[]}?</think>" + awkwardPayload();
        const QByteArray plain = joined(ChatReply::contentEvents(content, 15)); // deltas cut "</th" | "ink>"
        QByteArray ascii;
        for (const QByteArray &e : ChatReply::contentEvents(content, 23)) {
            QString text = QString::fromUtf8(e);
            QString escaped;
            for (const QChar c : text)
                escaped += c.unicode() < 0x80 ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            ascii += escaped.toLatin1();
        }
        QByteArray crlf = plain;
        crlf.replace("\n", "\r\n");
        QTest::newRow("LF, UTF-8 as it is") << plain << Awkward;
        QTest::newRow("LF, \\u escapes") << ascii << Awkward;
        QTest::newRow("CR LF") << crlf << Awkward;
    }

    void chunkBoundariesAnywhere()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QStringList, captions);
        const Read whole = readPieces({wire});
        QCOMPARE(whole.captions, captions);
        QVERIFY(whole.result && whole.result->ok());
        QVERIFY(!whole.text.contains(QLatin1String("think")));
        for (qsizetype at = 1; at < wire.size(); ++at) {
            const Read split = readPieces(cut(wire, {at}));
            QVERIFY2(split.captions == captions, qPrintable(QStringLiteral("cut at %1").arg(at)));
            QCOMPARE(split.text, whole.text);
            QCOMPARE(split.result->value().text, whole.result->value().text);
        }
        const Read single = readPieces(bytewise(wire));
        QCOMPARE(single.captions, captions);
        QCOMPARE(single.text, whole.text);
        // Handed over while the stream was still coming, each after its own bytes.
        QVERIFY(single.captionsAtPiece.first() < single.captionsAtPiece.last());
        QVERIFY(single.captionsAtPiece.last() < wire.size() - 40);
    }

    // What servers put between the events: comments, keep-alives, ids,
    // retry fields, event types, blank lines, a byte order mark; and the
    // ways a stream may end.
    void linesBetweenTheEvents_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString payload = ChatReply::captionPayload({"One"});
        const QList<QByteArray> events = ChatReply::contentEvents(payload, 6);
        QByteArray keptAlive;
        for (const QByteArray &e : events)
            keptAlive += ": keep-alive\n\n" + e + ":OPENROUTER PROCESSING\n\n";
        QByteArray fields;
        for (const QByteArray &e : events)
            fields += "id: 7\nretry: 3000\nevent: message\n" + e + "\n\n";
        QByteArray cr = joined(events);
        cr.replace("\n", "\r");
        QTest::newRow("comments and keep-alives") << keptAlive << payload << "";
        QTest::newRow("ids, retry, event types, blank lines") << fields << payload << "";
        QTest::newRow("CR alone") << cr << payload << "";
        QTest::newRow("a byte order mark") << "\xEF\xBB\xBF" + joined(events) << payload << "";
        QTest::newRow("a finish reason, no [DONE]") << joined(events.mid(0, events.size() - 1)) << payload << "";
        QTest::newRow("the usage chunk after the end")
            << joined(events.mid(0, events.size() - 1)) + R"(data: {"choices":[],"usage":{"total_tokens":9}})" "\n\n"
                   + "data: [DONE]\n\n"
            << payload << "";
        QTest::newRow("cut before its end") << joined(events.mid(0, 3)) << payload.left(12)
                                            << GenerationErrors::streamCut().description;
        QTest::newRow("no events at all") << QByteArray(": just a comment\n\n") << ""
                                          << GenerationErrors::streamCut().description;
    }

    void linesBetweenTheEvents()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, text);
        QFETCH(QString, error);
        for (const QList<QByteArray> &pieces : {QList<QByteArray>{wire}, bytewise(wire)}) {
            const Read read = readPieces(pieces);
            QCOMPARE(read.text, text);
            QCOMPARE(errorOf(read), error);
            if (error.isEmpty())
                QCOMPARE(read.result->value().text, text);
        }
    }

    // The service's errors and refusals, sent as events: what the whole
    // reply's reading would say, with the service's own words; nothing after
    // an error is read.
    void errorsInTheStream_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("captions");
        const QList<QByteArray> two = ChatReply::contentEvents(ChatReply::captionPayload({"One", "Two", "Three"}), 4);
        const QByteArray twoCaptions = joined(two.mid(0, 13)); // "One" and "Two" are whole by then, not "Three"
        const QByteArray openAi = sseEvent(QJsonObject{{"error", QJsonObject{{"message", "Rate limit reached"}}}});
        QTest::newRow("an error event")
            << twoCaptions + sseEvent(QJsonObject{{"error", QJsonObject{{"message", "Model overloaded"}}}}, "error")
            << 200 << GenerationErrors::serviceDomain() << "The service reported an error: Model overloaded"
            << QStringList{"One", "Two"};
        QTest::newRow("an error event, not JSON") << QByteArray("event: error\ndata: upstream timed out\n\n") << 200
                                                  << GenerationErrors::serviceDomain()
                                                  << "The service reported an error: upstream timed out"
                                                  << QStringList{};
        QTest::newRow("an error document mid-stream, then more") << twoCaptions + openAi + joined(two.mid(13)) << 200
                                                                 << GenerationErrors::serviceDomain()
                                                                 << "The service reported an error: Rate limit reached"
                                                                 << QStringList{"One", "Two"};
        // llama.cpp's server until late 2025: a field of its own, then [DONE].
        QTest::newRow("llama.cpp's error line")
            << twoCaptions
                   + R"(error: {"code":400,"message":"the request exceeds the available context size, try increasing it","type":"invalid_request_error"})"
                     "\n\ndata: [DONE]\n\n"
            << 200 << GenerationErrors::serviceDomain()
            << "The service reported an error: the request exceeds the available context size, try increasing it"
            << QStringList{"One", "Two"};
        QTest::newRow("vLLM's error object")
            << sseEvent(QJsonObject{{"object", "error"}, {"message", "At most 1 image(s) may be provided"}}) << 200
            << GenerationErrors::serviceDomain()
            << "The server takes at most 1 photo(s) per request: choose fewer photos, or raise the server's limit "
               "(vLLM: --limit-mm-per-prompt) (the service said: At most 1 image(s) may be provided)"
            << QStringList{};
        QTest::newRow("finish_reason error")
            << twoCaptions
                   + sseEvent(QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", QJsonObject{}},
                                                                          {"finish_reason", "error"}}}}})
            << 200 << GenerationErrors::serviceDomain() << "The service reported an error" << QStringList{"One", "Two"};
        QTest::newRow("a refusal in pieces")
            << sseEvent(QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", 0},
                                                                    {"delta", QJsonObject{{"refusal", "I can't "}}}}}}})
                   + sseEvent(QJsonObject{
                       {"choices", QJsonArray{QJsonObject{{"index", 0}, {"delta", QJsonObject{{"refusal", "help."}}}}}}})
                   + "data: [DONE]\n\n"
            << 200 << GenerationErrors::replyDomain() << "The service refused: I can't help." << QStringList{};
        QTest::newRow("an event that is not JSON") << twoCaptions + "data: {oops\n\n" << 200 << "DecodingError"
                                                   << "The data couldn’t be read because it isn’t in the correct format: "
                                                      "an event of the reply stream is not a JSON object"
                                                   << QStringList{"One", "Two"};
        QTest::newRow("a refused request that streams anyway") << joined(two) << 500 << GenerationErrors::httpDomain()
                                                               << "HTTP 500" << QStringList{"One", "Two", "Three"};
    }

    void errorsInTheStream()
    {
        QFETCH(QByteArray, wire);
        QFETCH(int, status);
        QFETCH(QString, domain);
        QFETCH(QString, message);
        QFETCH(QStringList, captions);
        const Read read = readPieces(bytewise(wire), status);
        QCOMPARE(read.captions, captions);
        QVERIFY(read.result && !read.result->ok());
        QCOMPARE(read.result->error().domain, domain);
        QCOMPARE(read.result->error().description, message);
    }

    // Reasoning deltas, several choices, parts: only the first choice's text.
    void onlyTheFirstChoicesText()
    {
        const auto chunk = [](int index, const QJsonObject &delta) {
            return sseEvent(QJsonObject{{"choices", QJsonArray{QJsonObject{{"index", index}, {"delta", delta}}}}});
        };
        const QByteArray wire = chunk(0, {{"reasoning_content", "the user wants {\"data\":[]}"}})
                                + chunk(0, {{"reasoning", "more"}, {"content", "{\"data\":"}})
                                + chunk(1, {{"content", "SECOND CHOICE"}})
                                + chunk(0, {{"content", QJsonArray{QJsonObject{{"type", "thinking"}, {"thinking", "x"}},
                                                                   QJsonObject{{"type", "text"}, {"text", "[{\"describe\":"}}}}})
                                + chunk(0, {{"content", "\"Yes\"}]}"}}) + "data: [DONE]\n\n";
        const Read read = readPieces({wire});
        QCOMPARE(read.text, QStringLiteral("{\"data\":[{\"describe\":\"Yes\"}]}"));
        QCOMPARE(read.captions, QStringList{"Yes"});
    }

    // Streams as three servers write them, their framing and members kept:
    // OpenAI (a role chunk with "" content and a refusal of null, an empty
    // delta with the finish, the usage chunk of "include_usage" with no
    // choices), llama.cpp's server (content null on the role chunk, usage and
    // timings on the last one, a "<think>" block of a reasoning model in the
    // content) and vLLM (reasoning_content deltas, a stop_reason). Each read
    // whole and cut at every byte.
    void chunksOfRealServers_data()
    {
        QTest::addColumn<QByteArray>("wire");
        const QStringList captions{QStringLiteral("Salt in the air"), QStringLiteral("Golden hour \u2600")};
        const QString payload = ChatReply::captionPayload(captions);
        const auto line = [](const QByteArray &json) { return "data: " + json + "\n\n"; };
        const auto contentChunks = [&](const QString &text, const QByteArray &before, const QByteArray &after) {
            QByteArray out;
            for (qsizetype at = 0; at < text.size(); at += 5) {
                const QByteArray piece = QJsonDocument(QJsonArray{text.mid(at, 5)}).toJson(QJsonDocument::Compact);
                out += line(before + piece.mid(1, piece.size() - 2) + after);
            }
            return out;
        };
        const QByteArray openAiHead = R"({"id":"chatcmpl-B9MHDbslfkBeAs8l4bebGdFOJ6PeG","object":"chat.completion.chunk","created":1741570283,"model":"gpt-4o-2024-08-06","service_tier":"default","system_fingerprint":"fp_fc9f1d7035","choices":[{"index":0,"delta":)";
        QTest::newRow("OpenAI")
            << line(openAiHead + R"({"role":"assistant","content":"","refusal":null},"logprobs":null,"finish_reason":null}],"usage":null})")
                   + contentChunks(payload, openAiHead + R"({"content":)", R"(},"logprobs":null,"finish_reason":null}],"usage":null})")
                   + line(openAiHead + R"({},"logprobs":null,"finish_reason":"stop"}],"usage":null})")
                   + line(R"({"id":"chatcmpl-B9MHDbslfkBeAs8l4bebGdFOJ6PeG","object":"chat.completion.chunk","created":1741570283,"model":"gpt-4o-2024-08-06","choices":[],"usage":{"prompt_tokens":1117,"completion_tokens":46,"total_tokens":1163}})")
                   + "data: [DONE]\n\n";
        const QByteArray llamaTail = R"(}],"created":1741570283,"id":"chatcmpl-xu0TsW8cQGrFNZ3ry8MQTbc2zsLO8NwT","model":"gpt-3.5-turbo","system_fingerprint":"b4835-7841fc72","object":"chat.completion.chunk"})";
        QTest::newRow("llama.cpp, a reasoning model")
            << line(R"({"choices":[{"finish_reason":null,"index":0,"delta":{"role":"assistant","content":null})" + llamaTail)
                   + contentChunks("<think>\nThe photo shows a beach. {\"data\":[]} is the shape.\n</think>\n\n" + payload,
                                   R"({"choices":[{"finish_reason":null,"index":0,"delta":{"content":)", "}" + llamaTail)
                   + line(R"({"choices":[{"finish_reason":"stop","index":0,"delta":{}}],"created":1741570283,"id":"chatcmpl-xu0TsW8cQGrFNZ3ry8MQTbc2zsLO8NwT","model":"gpt-3.5-turbo","system_fingerprint":"b4835-7841fc72","object":"chat.completion.chunk","usage":{"completion_tokens":83,"prompt_tokens":780,"total_tokens":863},"timings":{"prompt_n":780,"prompt_ms":1503.2,"predicted_n":83,"predicted_ms":2071.9,"predicted_per_second":40.06}})")
                   + "data: [DONE]\n\n";
        const QByteArray vllmHead = R"({"id":"chatcmpl-2c1f0d3b9c7e4c6f","object":"chat.completion.chunk","created":1741570283,"model":"Qwen/Qwen2.5-VL-7B-Instruct","choices":[{"index":0,"delta":)";
        QTest::newRow("vLLM, reasoning deltas")
            << line(vllmHead + R"({"role":"assistant","content":""},"logprobs":null,"finish_reason":null}]})")
                   + contentChunks(QStringLiteral("Two captions, JSON: {\"data\":[...]}"), vllmHead + R"({"reasoning_content":)",
                                   R"(},"logprobs":null,"finish_reason":null}]})")
                   + contentChunks(payload, vllmHead + R"({"content":)", R"(},"logprobs":null,"finish_reason":null}]})")
                   + line(vllmHead + R"({"content":""},"logprobs":null,"finish_reason":"stop","stop_reason":null}]})")
                   + "data: [DONE]\n\n";
    }

    void chunksOfRealServers()
    {
        QFETCH(QByteArray, wire);
        const QStringList captions{QStringLiteral("Salt in the air"), QStringLiteral("Golden hour \u2600")};
        for (const QList<QByteArray> &pieces : {QList<QByteArray>{wire}, bytewise(wire)}) {
            const Read read = readPieces(pieces);
            QCOMPARE(read.captions, captions);
            QVERIFY2(read.result && read.result->ok(), qPrintable(errorOf(read)));
            QCOMPARE(ResponseData::decodeContent(read.result->value().text).value().data.size(), 2);
        }
    }

    // A model whose template opened the block for it: the text before the
    // lone </think> was thinking, drafts included; the answer after it streams.
    void loneCloseStartsAgain()
    {
        const QString content = "Draft: {\"data\":[{\"describe\":\"draft\"}]}\n</think>\n" +
                                ChatReply::captionPayload({"Real"});
        const Read read = readPieces(bytewise(joined(ChatReply::contentEvents(content, 3))));
        QCOMPARE(read.captions, QStringList{"Real"});
        QCOMPARE(ResponseData::decodeContent(read.result->value().text).value().data.first().describe,
                 QStringLiteral("Real"));
    }
};

QTEST_GUILESS_MAIN(TestReplyStream)
#include "tst_replystream.moc"
