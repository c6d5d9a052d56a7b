/*
 * Checks the tolerant reading of server replies, from small steps up to whole bodies. The first
 * tables take one function each: withoutThinking strips reasoning from a text, messageText gets
 * text and refusal out of a message, and documentError finds an error in a body. The last table
 * runs the two stages in order, ReplyReading::read on the bytes and status, then
 * ReplyReading::complete on the answer, and expects either the text with the model's name or an
 * error with a given domain and wording.
 */
#include "Services/Generation/ChatWire.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ReplyReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Held as text, since a server sends the captions as a string inside the message. Rows reuse it
// both as the content sent and as the text expected back.
const QString Payload = QStringLiteral(R"({"data":[{"describe":"One"}]})");

// Names the model served-model, while the test asks for asked-model, so a result shows which of
// the two was used. The finish reason is a QJsonValue, which lets a row pass null or another type.
QByteArray reply(const QJsonObject &message, const QJsonValue &finishReason = QStringLiteral("stop"))
{
    const QJsonObject choice{{"index", 0}, {"message", message}, {"finish_reason", finishReason}};
    return QJsonDocument(QJsonObject{{"id", "x"}, {"model", "served-model"}, {"choices", QJsonArray{choice}}})
        .toJson(QJsonDocument::Compact);
}

// Takes any JSON value as content, so the same helper makes plain strings, null, lists of parts
// and the wrong types.
QJsonObject said(const QJsonValue &content)
{
    return QJsonObject{{"role", "assistant"}, {"content", content}};
}

QJsonObject with(QJsonObject object, const QString &member, const QJsonValue &value)
{
    object[member] = value;
    return object;
}

} // namespace

// The tolerant reading of replies: what each server shape gives, on its own
// (the generation, app and command-line tables run the same shapes end to end).
class TestReplyReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thinkingIsTakenOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::newRow("no thinking") << "plain {\"a\":1}" << "plain {\"a\":1}";
        // Just the block and its tags are removed. The line break after it stays, so callers must
        // cope with space around the answer.
        QTest::newRow("a block before the answer") << "<think>maybe {\"data\":[]}</think>\nanswer" << "\nanswer";
        QTest::newRow("two blocks") << "a<think>x</think>b<think>y</think>c" << "abc";
        QTest::newRow("tags in capitals") << "<THINK>x</Think>answer" << "answer";
        QTest::newRow("a lone close: all before it") << "I should answer {\"data\":[]}</think>answer" << "answer";
        // The first block is closed properly, yet the second close has no open of its own and
        // takes everything before it, including the b between the two.
        QTest::newRow("a lone close after a block") << "<think>a</think>b</think>c" << "c";
        QTest::newRow("an open block runs to the end") << "answer<think>still {\"data\":[]}" << "answer";
        // Blocks do not nest: the first close ends the thinking however many opens came before it.
        // Counting depth would leave this block open and lose the answer c.
        QTest::newRow("an open inside a block is thinking") << "<think>a<think>b</think>c" << "c";
        QTest::newRow("only thinking") << "<think>hmm</think>" << "";
        QTest::newRow("empty") << "" << "";
    }

    void thinkingIsTakenOut()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QCOMPARE(ReplyReading::withoutThinking(text), left);
    }

    // A message and a streamed chunk's delta read the same way.
    void messageText_data()
    {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("readable");
        // Half of a JSON text on purpose: joined with a second part it makes {"data":[]}, so a
        // wrong order or an added separator would show.
        const QJsonObject part{{"type", "text"}, {"text", "{\"data\":"}};
        QTest::newRow("a string") << said(Payload) << Payload << "" << true;
        QTest::newRow("null") << said(QJsonValue::Null) << "" << "" << true;
        QTest::newRow("no content (a delta with a role only)") << QJsonObject{{"role", "assistant"}} << "" << ""
                                                               << true;
        QTest::newRow("parts joined in order")
            << said(QJsonArray{part, QJsonObject{{"type", "text"}, {"text", "[]}"}}}) << "{\"data\":[]}" << "" << true;
        // The thinking part holds a list with a text part of its own. That inner part must not be
        // picked up, so the reader can't simply gather text parts at any depth.
        QTest::newRow("thinking and reasoning parts left out")
            << said(QJsonArray{QJsonObject{{"type", "thinking"},
                                           {"thinking", QJsonArray{QJsonObject{{"type", "text"}, {"text", "no"}}}}},
                               QJsonObject{{"type", "reasoning"}, {"text", "no"}}, part})
            << "{\"data\":" << "" << true;
        QTest::newRow("reasoning members left out")
            << with(with(with(said("yes"), "reasoning", "no"), "reasoning_content", "no"), "thinking", "no") << "yes"
            << "" << true;
        // The spaces around the refusal are trimmed. The content is null, which gives an empty
        // text and still counts as readable.
        QTest::newRow("a refusal member") << with(said(QJsonValue::Null), "refusal", " Not this one. ") << ""
                                          << "Not this one." << true;
        QTest::newRow("a refusal null beside the text") << with(said("yes"), "refusal", QJsonValue::Null) << "yes"
                                                        << "" << true;
        QTest::newRow("a refusal part") << said(QJsonArray{QJsonObject{{"type", "refusal"}, {"refusal", "No."}}})
                                        << "" << "No." << true;
        // readable separates a wrong type from having nothing to say: a number or an object gives
        // false, while null or absent content gives true with the same empty text.
        QTest::newRow("content a number") << said(7) << "" << "" << false;
        QTest::newRow("content an object") << said(QJsonObject{{"data", 1}}) << "" << "" << false;
    }

    void messageText()
    {
        QFETCH(QJsonObject, message);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QFETCH(bool, readable);
        const ReplyReading::MessageText read = ReplyReading::messageText(message);
        QCOMPARE(read.text, text);
        QCOMPARE(read.refusal, refusal);
        QCOMPARE(read.readable, readable);
    }

    void errorsInTheBody_data()
    {
        QTest::addColumn<QByteArray>("document");
        // Null and empty differ here: a null QString expects no error, an empty one expects an
        // error that came without words.
        QTest::addColumn<QString>("error"); // null: none
        QTest::newRow("OpenAI's error object") << QByteArray(R"({"error":{"message":"Bad model","type":"x"}})")
                                              << "Bad model";
        QTest::newRow("LM Studio's string") << QByteArray(R"({"error":"Unexpected endpoint"})") << "Unexpected endpoint";
        QTest::newRow("vLLM's error object")
            << QByteArray(R"({"object":"error","message":"At most 1 image(s) may be provided","code":400})")
            << "At most 1 image(s) may be provided";
        // The error object has no message, but its presence alone must be reported. The next two
        // rows are the opposite: a null error or a blank string counts as none.
        QTest::newRow("an error without words") << QByteArray(R"({"error":{"code":500}})") << "";
        QTest::newRow("error null beside an answer") << QByteArray(R"({"error":null,"choices":[]})") << QString();
        QTest::newRow("an empty error string") << QByteArray(R"({"error":" "})") << QString();
        QTest::newRow("a chat reply") << reply(said(Payload)) << QString();
    }

    void errorsInTheBody()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        const std::optional<QString> found = ReplyReading::documentError(QJsonDocument::fromJson(document).object());
        // isNull() and not isEmpty(), because the row without words expects a found error whose
        // text is empty.
        QCOMPARE(found.has_value(), !error.isNull());
        if (found)
            QCOMPARE(*found, error);
    }

    // Whole replies: the answer, or the error the caption pipeline gets.
    void wholeReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Null marks a row that must fail, and the test branches on it, so an answer with empty
        // text would need a non-null empty string.
        QTest::addColumn<QString>("text");  // null: a failure
        QTest::addColumn<QString>("domain"); // of the failure
        QTest::addColumn<QString>("message"); // of the failure; empty: not compared

        const QString none;
        QTest::newRow("the strict model's reply") << reply(said(Payload)) << 200 << Payload << none << none;
        QTest::newRow("parts") << reply(said(QJsonArray{QJsonObject{{"type", "text"}, {"text", Payload}}})) << 200
                               << Payload << none << none;
        // The finish reason says the output limit was reached, but the captions are whole, so the
        // answer is kept. The next row has the same finish reason with a payload cut in the
        // middle, and fails.
        QTest::newRow("cut off with captions that decode") << reply(said(Payload), "length") << 200 << Payload
                                                           << none << none;
        QTest::newRow("cut off in the payload") << reply(said("{\"data\":[{\"describe\":\"Gold"), "length") << 200
                                                << none << "Reply"
                                                << "The reply was cut off before the captions were complete (the "
                                                   "model's output limit)";
        // A full payload stands inside a thinking block that was not closed. It belongs to the
        // reasoning, so it must not be taken for the answer. The empty message leaves the wording
        // unchecked.
        QTest::newRow("cut off while thinking")
            << reply(said("<think>I will answer " + Payload), "length") << 200 << none << "Reply" << "";
        QTest::newRow("a refusal") << reply(with(said(QJsonValue::Null), "refusal", "I can't help with that.")) << 200
                                   << none << "Reply" << "The service refused: I can't help with that.";
        QTest::newRow("an error inside a 200")
            << QByteArray(R"({"error":{"message":"Provider is down"}})") << 200 << none << "Service"
            << "The service reported an error: Provider is down";
        // The service's words are matched to a known mistake and the advice comes first, with the
        // original words kept in brackets after it.
        QTest::newRow("an error inside a 200, a usual mistake")
            << QByteArray(R"({"error":{"message":"The model does not support images"}})") << 200 << none << "Service"
            << "The model does not read images: choose a model that does (a vision model) (the service said: The "
               "model does not support images)";
        // The body has a choice with text, but the error wins: an answer beside an error is not
        // used.
        QTest::newRow("an error beside choices")
            << QByteArray(R"({"error":"overloaded","choices":[{"message":{"content":"x"}}]})") << 200 << none
            << "Service" << "The service reported an error: overloaded";
        // The error sits inside the choice and not at the top of the body, and its words must
        // still reach the message.
        QTest::newRow("a choice's error")
            << QByteArray(R"({"choices":[{"finish_reason":"error","error":{"message":"Provider returned error"},)"
                          R"("message":{"content":""}}]})")
            << 200 << none << "Service" << "The service reported an error: Provider returned error";
        QTest::newRow("finish_reason error, no words")
            << QByteArray(R"({"choices":[{"finish_reason":"error","message":{"content":""}}]})") << 200 << none
            << "Service" << "The service reported an error";
        QTest::newRow("a refused request with its error") << QByteArray(R"({"error":{"message":"Bad body"}})") << 400
                                                          << none << "HTTP" << "HTTP 400: Bad body";
        QTest::newRow("a refused request with a bare message") << QByteArray(R"({"message":"Not here"})") << 404
                                                               << none << "HTTP" << "HTTP 404: Not here";
        QTest::newRow("a refused request, not JSON") << QByteArray("<html>down</html>") << 502 << none << "HTTP"
                                                     << "HTTP 502";
        // A body with a readable answer is accepted in spite of status 500. The text is no caption
        // payload either, so with a normal finish neither stage insists on one.
        QTest::newRow("status not examined when there is a reply") << reply(said("still read")) << 500
                                                                   << "still read" << none << none;
        // An empty list gives "No data" with an empty domain, not a decoding error. A body without
        // the choices member is the next row, and does give one.
        QTest::newRow("no choices") << QByteArray(R"({"choices":[]})") << 200 << none << "" << "No data";
        // Outside every server's shape: the strict model's own words.
        QTest::newRow("no choices member") << QByteArray(R"({"id":"x"})") << 200 << none << "DecodingError"
                                           << "The data couldn’t be read because it isn’t in the correct format: No "
                                              "value associated with key \"ResponseModel.choices\"";
        QTest::newRow("content a number") << reply(said(7)) << 200 << none << "DecodingError" << "";
        QTest::newRow("not JSON") << QByteArray("captions!") << 200 << none << "DecodingError" << "";
    }

    void wholeReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QString, domain);
        QFETCH(QString, message);
        Result<ReplyReading::Answer> read = ReplyReading::read(body, status, QStringLiteral("asked-model"));
        // complete() runs only on a successful read, and its result replaces the first one. The
        // checks below therefore see one outcome, whichever stage produced the error.
        if (read)
            read = ReplyReading::complete(read.value());
        if (!text.isNull()) {
            if (!read)
                QFAIL(qPrintable(read.error().description));
            QCOMPARE(read.value().text, text);
            // The name comes from the reply and not from the asked-model passed to read, so
            // callers learn which model really answered.
            QCOMPARE(read.value().model, QStringLiteral("served-model"));
            return;
        }
        QVERIFY(!read);
        // The domain is compared for each failing row, the wording just where the row gives one.
        QCOMPARE(read.error().domain, domain);
        if (!message.isEmpty())
            QCOMPARE(read.error().description, message);
    }
};

// No window system is needed, as the tests work on bytes and strings alone.
QTEST_GUILESS_MAIN(TestReplyReading)
#include "tst_replyreading.moc"
