/*
 * Checks both directions of the chat exchange: the exact JSON that encode() writes for a request,
 * and what the reply decoders accept or reject. Request tests build an AIRequest, encode it, and
 * compare the bytes or the object that Qt's own parser reads back, so the writer is not judged by
 * itself. Reply tests change a valid reply row by row. Captions come out in two steps:
 * ResponseModel::decode reads the outer reply, then ResponseData::decodeContent reads the JSON
 * carried as text in the message. The tests share no state: the helpers return fresh values, and a
 * _data slot feeds the test slot of the same name.
 */
#include "Services/Generation/ChatWire.h"
#include "Support/TestData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// A data URL as image preparation makes it: Base64 broken into lines of 64
// characters by CR LF.
JpegDataUrl dataUrl(int lines, char fill)
{
    // The separator goes between lines and not after the last one, so n lines hold n - 1 breaks:
    // dataUrl(3, 'A') has 192 letters and two CR LF pairs. largeImagesSurviveEncoding counts on
    // this.
    QStringList parts;
    for (int i = 0; i < lines; ++i)
        parts << QString(64, QLatin1Char(fill));
    return JpegDataUrl::fromUrl(QStringLiteral("data:image/jpeg;base64,") + parts.join(QStringLiteral("\r\n")));
}

// Tests reach into the result by position: messages[0] is the system message, messages[1] the user
// message, whose content[0] is the text, with photos from content[1] on. Each photo is filled with
// its own letter, 'A' for the first and 'B' for the second, so swapped or repeated photos show up.
// Zero photos leaves the text alone.
AIRequest requestWithPhotos(int photos)
{
    QList<ContentItem> items{ContentItem::text(QStringLiteral("Write captions."))};
    for (int i = 0; i < photos; ++i)
        items << ContentItem::imageUrl(dataUrl(3, char('A' + i)));
    AIRequest request;
    request.model = QStringLiteral("vision-1");
    request.messages = {Message::system(QStringLiteral("You write captions.")), Message::user(items)};
    return request;
}

// Does not fail the test itself: malformed input logs a warning and gives an empty object, and so
// does a document whose root is no object, without the warning. The caller's comparisons then fail
// on the missing members.
QJsonObject parsed(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << error.errorString();
    return document.object();
}

// A complete, valid reply; rows change one thing in it.
QJsonObject validReply()
{
    // The content is itself JSON, but held as a string. Decoding the reply must leave it as text;
    // turning it into captions is a separate step.
    const QJsonObject choice{
        {"index", 0},
        {"message", QJsonObject{{"role", "assistant"}, {"content", R"({"data":[{"describe":"One"}]})"}}},
        {"finish_reason", "stop"},
    };
    // Some rows edit the written bytes by replacing the digits 1718000000, so that number must
    // stay unique in this reply and match those rows. QByteArray::replace changes every
    // occurrence, and does nothing at all if there is none.
    return QJsonObject{
        {"id", "chatcmpl-1"},
        {"object", "chat.completion"},
        {"created", 1718000000},
        {"model", "vision-1"},
        {"usage", QJsonObject{{"prompt_tokens", 11}, {"completion_tokens", 22}, {"total_tokens", 33}}},
        {"choices", QJsonArray{choice}},
    };
}

// Compact form puts no spaces around values, which lets rows swap a number for other bytes and
// still have valid JSON.
QByteArray text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Changes the first choice of the reply. Qt's toArray() and toObject() give copies, so each level
// has to be stored back into the one above it; leaving out either store would return the reply
// unchanged. A value of QJsonValue::Undefined removes the member, which is how rows make one go
// missing.
QJsonObject withChoice(QJsonObject reply, const QString &member, const QJsonValue &value)
{
    QJsonArray choices = reply["choices"].toArray();
    QJsonObject choice = choices[0].toObject();
    choice[member] = value;
    choices[0] = choice;
    reply["choices"] = choices;
    return reply;
}

// Same as withChoice one level deeper: the edited message is handed to withChoice, which stores it
// back through the choice and the array. Undefined removes the member here too.
QJsonObject withMessage(QJsonObject reply, const QString &member, const QJsonValue &value)
{
    QJsonObject message = reply["choices"][0]["message"].toObject();
    message[member] = value;
    return withChoice(reply, QStringLiteral("message"), message);
}

// The object is taken by value, so the caller's copy stays as it was and one valid reply can serve
// many rows. Calls can be nested to change several members.
QJsonObject with(QJsonObject object, const QString &member, const QJsonValue &value)
{
    object[member] = value;
    return object;
}

QJsonObject without(QJsonObject object, const QString &member)
{
    object.remove(member);
    return object;
}
} // namespace

// Qt Test runs the private slots as tests, calling each one once per row of its _data slot. Values
// are streamed into a row in the order of the addColumn calls, and their types must match the
// column types.
class TestChatWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userMessageHoldsTheTextThenOneImagePerPhoto_data()
    {
        QTest::addColumn<int>("photos");
        QTest::newRow("one photo") << 1;
        QTest::newRow("three photos") << 3;
    }

    void userMessageHoldsTheTextThenOneImagePerPhoto()
    {
        QFETCH(int, photos);
        const AIRequest request = requestWithPhotos(photos);
        const Result<QByteArray> body = encode(request);
        QVERIFY(body.ok());
        const QJsonObject json = parsed(body.value());

        // QJsonObject::keys() is sorted, so this checks which members exist and not the order they
        // are written in. The written order is fixed by smallRequestIsWrittenExactly.
        QCOMPARE(json.keys(), (QStringList{"messages", "model", "response_format"}));
        QCOMPARE(json["model"].toString(), QStringLiteral("vision-1"));
        QCOMPARE(json["response_format"].toObject(), (QJsonObject{{"type", "json_object"}}));
        const QJsonArray messages = json["messages"].toArray();
        QCOMPARE(messages.size(), 2);

        const QJsonObject system = messages[0].toObject();
        QCOMPARE(system.keys(), (QStringList{"content", "role"}));
        QCOMPARE(system["role"].toString(), QStringLiteral("system"));
        // The type is checked before the text because toString() gives an empty string for
        // anything that is not a string. The two roles differ on the wire: system content is a
        // plain string, user content an array of items.
        QVERIFY(system["content"].isString());
        QCOMPARE(system["content"].toString(), QStringLiteral("You write captions."));

        const QJsonObject user = messages[1].toObject();
        QCOMPARE(user["role"].toString(), QStringLiteral("user"));
        QVERIFY(user["content"].isArray());
        const QJsonArray items = user["content"].toArray();
        // One more than the photos, for the text item at index 0. The loop below therefore starts
        // at 1 and takes the letter 'A' + i - 1: item 1 must be the 'A' photo, item 3 the 'C'
        // photo.
        QCOMPARE(items.size(), photos + 1);
        QCOMPARE(items[0].toObject(), (QJsonObject{{"type", "text"}, {"text", "Write captions."}}));
        for (int i = 1; i <= photos; ++i) {
            // The payload's members directly: no wrapping object, no tag of the item's own.
            const QJsonObject expected{{"type", "image_url"},
                                       {"image_url", QJsonObject{{"url", dataUrl(3, char('A' + i - 1)).url()}}}};
            QCOMPARE(items[i].toObject(), expected);
        }
    }

    // Compares whole bytes, which also fixes what a parsed comparison can't see: the member order
    // (model, messages, response_format), the lack of spaces, and the escaping chosen for each
    // character.
    void smallRequestIsWrittenExactly()
    {
        AIRequest request;
        request.model = QStringLiteral("m-1");
        Message system = Message::system(QStringLiteral("Be brief."));
        Message user = Message::user(
            {ContentItem::text(QStringLiteral("Hi \"you\"")),
             ContentItem::imageUrl(JpegDataUrl::fromUrl(u"data:image/jpeg;base64,QUJD\r\nREVG"))});
        // The wire takes the role from the message's case, whatever the payload says.
        system.systemMessage.role = QStringLiteral("assistant");
        // Both roles are set to a wrong value on purpose, yet the expected bytes below still say
        // system for the first message and user for the second.
        user.userMessage.role = QStringLiteral("system");
        request.messages = {system, user};

        const Result<QByteArray> body = encode(request);
        QVERIFY(body.ok());
        // In the raw pieces \r\n is four characters, two backslashes and two letters: the escaped
        // form of the real CR and LF in the photo's URL. The ordinary piece needs \\\" in the
        // source to put a backslash and a quote into the bytes, as the text Hi "you" requires.
        const QByteArray expected =
            R"({"model":"m-1","messages":[{"role":"system","content":"Be brief."},)"
            "{\"role\":\"user\",\"content\":[{\"type\":\"text\",\"text\":\"Hi \\\"you\\\"\"},"
            R"({"type":"image_url","image_url":{"url":"data:image/jpeg;base64,QUJD\r\nREVG"}}]}],)"
            R"("response_format":{"type":"json_object"}})";
        QCOMPARE(body.value(), expected);
    }

    void stringsAreEscapedAsJson_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written"); // how it appears between the quotes

        QTest::newRow("plain") << QStringLiteral("Sunset in London") << QByteArray("Sunset in London");
        // A null QString compares equal to an empty one, so the values read back at the end of the
        // test still match. The written form is a pair of quotes with nothing between them.
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QByteArray("a\\\"b\\\\c");
        QTest::newRow("slash kept") << QStringLiteral("1/2") << QByteArray("1/2");
        QTest::newRow("short escapes") << QStringLiteral("\b\f\n\r\t") << QByteArray(R"(\b\f\n\r\t)");
        QTest::newRow("other controls") << QString::fromUtf16(u"\u0001\u001f\u0000x", 4)
                                        << QByteArray(R"(\u0001\u001f\u0000x)");
        QTest::newRow("two-byte UTF-8") << QStringLiteral("café") << QByteArray("caf\xc3\xa9");
        // U+2028 goes out as its three UTF-8 bytes and not as an escape: JSON allows it raw inside
        // a string, and the expected bytes hold the writer to that.
        QTest::newRow("three-byte UTF-8") << QStringLiteral("東京 \u2028") << QByteArray("\xe6\x9d\xb1\xe4\xba\xac \xe2\x80\xa8");
        QTest::newRow("surrogate pair") << QStringLiteral("😀!") << QByteArray("\xf0\x9f\x98\x80!");
        // The writer converts in blocks of 4096 units: a pair may straddle two.
        QTest::newRow("pair across a block")
            << QString(4095, QLatin1Char('a')) + QStringLiteral("😀")
            << QByteArray(4095, 'a') + QByteArray("\xf0\x9f\x98\x80");
        // Plain ASCII is copied 16 units at a time: what needs more than a
        // copy must be found in either half of a group and at its edges.
        QTest::newRow("quote right after a group")
            << QString(16, QLatin1Char('a')) + QStringLiteral("\"") << QByteArray(16, 'a') + QByteArray("\\\"");
        // Counting from 0, the backslash is unit 15, the last of the first group of 16. The 16
        // letters after it make sure copying resumes at the right unit, with nothing skipped or
        // written twice.
        QTest::newRow("backslash ending a group")
            << QString(15, QLatin1Char('a')) + QStringLiteral("\\") + QString(16, QLatin1Char('b'))
            << QByteArray(15, 'a') + QByteArray("\\\\") + QByteArray(16, 'b');
        // The tab is unit 9, in the upper half (8 to 15) of the first group, and the text is 32
        // units long. The nine letters before it must be kept and the rest of the group must still
        // be written.
        QTest::newRow("tab in a group's second half")
            << QString(9, QLatin1Char('a')) + QStringLiteral("\t") + QString(22, QLatin1Char('a'))
            << QByteArray(9, 'a') + QByteArray("\\t") + QByteArray(22, 'a');
        // The é is unit 20, so one whole plain group goes before it and the mixed group is the
        // second. One unit becomes two bytes, so the output runs ahead of the input from there on:
        // 41 units give 42 bytes.
        QTest::newRow("two-byte UTF-8 inside a group")
            << QString(20, QLatin1Char('a')) + QStringLiteral("é") + QString(20, QLatin1Char('b'))
            << QByteArray(20, 'a') + QByteArray("\xc3\xa9") + QByteArray(20, 'b');
        // Units from 0x8000 up are negative when read as signed 16-bit numbers. A signed
        // comparison on a group would take this one for a small value, so it has to be recognised
        // as non-ASCII and written as three bytes.
        QTest::newRow("unit from 0x8000 inside a group")
            << QString(3, QLatin1Char('a')) + QString(QChar(0x8000)) + QString(28, QLatin1Char('a'))
            << QByteArray(3, 'a') + QByteArray("\xe8\x80\x80") + QByteArray(28, 'a');
        // Mixes CR LF pairs with lone and reversed CR and LF. The pairs start at units 16 and 23,
        // so they fall at the edge of a group and inside one. Each unit must be escaped by itself
        // and in order, whether or not it belongs to a pair, including the pair that ends the
        // text.
        QTest::newRow("line breaks between and inside groups")
            << QString(16, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(5, QLatin1Char('b')) + QStringLiteral("\r\n")
                   + QString(16, QLatin1Char('c')) + QStringLiteral("\r") + QString(16, QLatin1Char('d'))
                   + QStringLiteral("\n\r\n\r") + QString(14, QLatin1Char('e')) + QStringLiteral("\r\n")
            << QByteArray(16, 'a') + QByteArray("\\r\\n") + QByteArray(5, 'b') + QByteArray("\\r\\n")
                   + QByteArray(16, 'c') + QByteArray("\\r") + QByteArray(16, 'd') + QByteArray("\\n\\r\\n\\r")
                   + QByteArray(14, 'e') + QByteArray("\\r\\n");
        // The two ends of the range that is copied unchanged: space (0x20) is the first unit above
        // the controls, and DEL (0x7f) the last that takes one byte in UTF-8. Repeating them 20
        // times gives 40 units, enough to fill whole groups.
        QTest::newRow("space and DEL written as they are")
            << QString::fromLatin1(QByteArray(" \x7f").repeated(20)) << QByteArray(" \x7f").repeated(20);
        // The line feed is unit 4095, the last of the first block, and the quote is unit 4096, the
        // first of the next. Each takes two bytes of output for one unit of input, right where the
        // blocks meet.
        QTest::newRow("escape at a block end")
            << QString(4095, QLatin1Char('a')) + QStringLiteral("\n\"")
            << QByteArray(4095, 'a') + QByteArray("\\n\\\"");
    }

    void stringsAreEscapedAsJson()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        AIRequest request;
        request.model = value;
        const Result<QByteArray> body = encode(request);
        QVERIFY(body.ok());
        // The value is tried as the model name because an otherwise empty request surrounds it
        // with fixed bytes: no messages still writes an empty array, and response_format is there
        // regardless.
        const QByteArray expected = "{\"model\":\"" + written + "\",\"messages\":[],\"response_format\":{\"type\":\"json_object\"}}";
        QCOMPARE(body.value(), expected);
        // And any JSON reader gets the text back.
        QCOMPARE(parsed(body.value())["model"].toString(), value);

        // A photo's URL is held escaped the same way, and read back whole.
        const JpegDataUrl link = JpegDataUrl::fromUrl(value);
        // jsonText() gives the escaped form without the quotes around it, while url() and
        // urlBytes() undo the escapes. The rows are not data URLs, so this also shows that fromUrl
        // does not insist on the data: prefix.
        QCOMPARE(link.jsonText(), written);
        QCOMPARE(link.url(), value);
        QCOMPARE(link.urlBytes(), value.toUtf8());
    }

    void largeImagesSurviveEncoding()
    {
        // Three photos of about 2 MB of Base64 each: every line break escaped,
        // nothing lost or doubled at the writer's block boundaries.
        const AIRequest request = [] {
            // Starts with no photos, so the user message holds just its text and the three large
            // photos are appended after it at indexes 1 to 3.
            AIRequest r = requestWithPhotos(0);
            for (int i = 0; i < 3; ++i)
                r.messages[1].userMessage.content << ContentItem::imageUrl(dataUrl(32768, char('a' + i)));
            return r;
        }();
        const Result<QByteArray> body = encode(request);
        QVERIFY(body.ok());
        // 32768 lines have 32767 breaks between them, so three photos give 98301. The pattern is
        // the four characters of the escaped break; the next check makes sure that no raw CR was
        // left beside them.
        QCOMPARE(body.value().count("\\r\\n"), 3 * 32767);
        QVERIFY(!body.value().contains('\r'));
        const QJsonArray items = parsed(body.value())["messages"][1]["content"].toArray();
        QCOMPARE(items.size(), 4);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(items[i + 1]["image_url"]["url"].toString(), dataUrl(32768, char('a' + i)).url());
    }

    void unpairedSurrogateCannotBeEncoded_data()
    {
        QTest::addColumn<QString>("value");
        // Lengths are passed so that fromUtf16 keeps exactly these units. A surrogate without its
        // partner has no UTF-8 form, so the rows try a high one with nothing after it, a high one
        // followed by an ordinary letter, and a low one with no high before it.
        QTest::newRow("high at the end") << QString::fromUtf16(u"ok\xd83d", 3);
        QTest::newRow("high before a letter") << QString::fromUtf16(u"\xd83dx", 2);
        QTest::newRow("low alone") << QString::fromUtf16(u"x\xde00y", 3);
    }

    void unpairedSurrogateCannotBeEncoded()
    {
        QFETCH(QString, value);
        AIRequest request = requestWithPhotos(1);
        // Placed in the text of the user message, with a valid system message before it and a
        // photo after it: one bad string must fail the whole request.
        request.messages[1].userMessage.content[0].textContent.text = value;
        const Result<QByteArray> body = encode(request);
        QVERIFY(!body.ok());
        QCOMPARE(body.error().domain, QStringLiteral("EncodingError"));
        // The description has to name the member that could not be written, quotes included, so
        // that the message tells where the bad text was.
        QVERIFY2(body.error().description.contains(QStringLiteral("\"text\"")), qPrintable(body.error().description));
        // Nor held as a photo's URL.
        QVERIFY(JpegDataUrl::fromUrl(value).isEmpty());
    }

    void replyDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("choices"); // -1: fails to decode

        const QJsonObject valid = validReply();
        const QJsonValue first = valid["choices"][0];
        // The second choice is taken out of a changed copy of the whole reply, since withMessage
        // works on whole replies. Both choices keep index 0 here, which the decoder accepts.
        const QJsonObject two =
            with(valid, "choices", QJsonArray{first, withMessage(valid, "content", "second")["choices"][0]});
        const QJsonObject extra = with(withChoice(valid, "logprobs", QJsonValue::Null), "system_fingerprint", "fp_1");
        const QJsonObject secondBad = with(valid, "choices", QJsonArray{first, without(first.toObject(), "index")});

        QTest::newRow("complete") << text(valid) << 1;
        // An empty list is a valid reply at this level and decodes to no choices, unlike a missing
        // or null list, which fails further down. Code that takes choices[0] must therefore check
        // the count first.
        QTest::newRow("empty choices") << text(with(valid, "choices", QJsonArray())) << 0;
        QTest::newRow("two choices") << text(two) << 2;
        QTest::newRow("unknown members ignored") << text(extra) << 1;
        // The number is put into the written bytes. Here the row just has to decode;
        // replyDecodesEveryMember checks that the value itself comes through exactly.
        QTest::newRow("created beyond 2^53") << QByteArray(text(valid)).replace("1718000000", "9007199254740993") << 1;

        // Members nothing reads may be absent, null or of another type: servers differ there.
        QTest::newRow("no usage") << text(without(valid, "usage")) << 1;
        QTest::newRow("usage null") << text(with(valid, "usage", QJsonValue::Null)) << 1;
        QTest::newRow("usage without total_tokens")
            << text(with(valid, "usage", without(valid["usage"].toObject(), "total_tokens"))) << 1;
        QTest::newRow("finish_reason null") << text(withChoice(valid, "finish_reason", QJsonValue::Null)) << 1;
        QTest::newRow("no id, object, created, model")
            << text(without(without(without(without(valid, "id"), "object"), "created"), "model")) << 1;
        QTest::newRow("role missing") << text(withMessage(valid, "role", QJsonValue::Undefined)) << 1;
        QTest::newRow("created 1.5") << QByteArray(text(valid)).replace("1718000000", "1.5") << 1;
        QTest::newRow("created a string") << QByteArray(text(valid)).replace("1718000000", "\"1718000000\"") << 1;
        QTest::newRow("index 0.5") << text(withChoice(valid, "index", 0.5)) << 1;
        // The choice without an index is kept and counted: it neither fails the reply nor gets
        // dropped.
        QTest::newRow("second choice without index") << text(secondBad) << 2;

        // What the app reads stays strict.
        QTest::newRow("no choices") << text(without(valid, "choices")) << -1;
        // From here on the rows damage the path choices, message, content. A wrong type or a
        // missing step anywhere along it fails the whole decoding, with no fallback to an empty
        // text.
        QTest::newRow("choices null") << text(with(valid, "choices", QJsonValue::Null)) << -1;
        QTest::newRow("content missing") << text(withMessage(valid, "content", QJsonValue::Undefined)) << -1;
        QTest::newRow("content a number") << text(withMessage(valid, "content", 7)) << -1;
        QTest::newRow("content null") << text(withMessage(valid, "content", QJsonValue::Null)) << -1;
        QTest::newRow("content an object") << text(withMessage(valid, "content", QJsonObject{{"data", 1}})) << -1;
        QTest::newRow("message missing") << text(withChoice(valid, "message", QJsonValue::Undefined)) << -1;
        QTest::newRow("choices an object") << text(with(valid, "choices", QJsonObject())) << -1;
        // This is well-formed JSON and an object, yet it fails because it has no choices. The
        // strict decoder does not look for a service's error text.
        QTest::newRow("service error document")
            << QByteArray(R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error","code":"invalid_api_key"}})")
            << -1;
        QTest::newRow("a JSON array") << QByteArray("[]") << -1;
        QTest::newRow("empty body") << QByteArray() << -1;
        QTest::newRow("not JSON") << QByteArray("<html>Internal Server Error</html>") << -1;
        QTest::newRow("trailing garbage") << text(valid) + "x" << -1;
    }

    void replyDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, choices);
        const Result<ResponseModel> reply = ResponseModel::decode(json);
        if (choices < 0) {
            QVERIFY(!reply.ok());
            QCOMPARE(reply.error().domain, QStringLiteral("DecodingError"));
            // The -1 rows share one domain and one code, whether the body is not JSON at all or
            // just lacks a member, so callers can tell those cases apart by the description alone.
            QCOMPARE(reply.error().code, 4864);
            QVERIFY(!reply.error().description.isEmpty());
            return;
        }
        // QFAIL is used in place of QVERIFY so that the log shows the decoder's own description of
        // what went wrong.
        if (!reply.ok())
            QFAIL(qPrintable(reply.error().description));
        QCOMPARE(reply.value().choices.size(), choices);
    }

    void replyDecodesEveryMember()
    {
        const QJsonObject valid = validReply();
        // Unlike the two-choice row in replyDecoding_data, this choice gets index 1, so the checks
        // at the end can tell the decoded indexes apart.
        const QJsonObject second = withChoice(withMessage(valid, "content", "second"), "index", 1);
        const QJsonObject two = with(valid, "choices", QJsonArray{valid["choices"][0], second["choices"][0]});
        const Result<ResponseModel> reply =
            ResponseModel::decode(QByteArray(text(two)).replace("1718000000", "9007199254740993"));
        QVERIFY(reply.ok());
        const ResponseModel &m = reply.value();
        QCOMPARE(m.id, QStringLiteral("chatcmpl-1"));
        QCOMPARE(m.object, QStringLiteral("chat.completion"));
        // This is 2^53 + 1, which a double can't hold: a decoder that read the number through one
        // would give 9007199254740992, one too low.
        QCOMPARE(m.created, Q_INT64_C(9007199254740993));
        QCOMPARE(m.model, QStringLiteral("vision-1"));
        QCOMPARE(m.usage.prompt_tokens, 11);
        QCOMPARE(m.usage.completion_tokens, 22);
        QCOMPARE(m.usage.total_tokens, 33);
        QCOMPARE(m.choices.size(), 2);
        QCOMPARE(m.choices[0].message.role, QStringLiteral("assistant"));
        QCOMPARE(m.choices[0].message.content, QStringLiteral(R"({"data":[{"describe":"One"}]})"));
        QCOMPARE(m.choices[0].finish_reason, QStringLiteral("stop"));
        QCOMPARE(m.choices[0].index, 0);
        QCOMPARE(m.choices[1].message.content, QStringLiteral("second"));
        QCOMPARE(m.choices[1].index, 1);
    }

    void payloadDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("captions");

        // An empty list is a valid payload with no captions. A decoder that treated "no captions"
        // as an error would fail here.
        QTest::newRow("empty data") << QByteArray(R"({"data":[]})") << true << QStringList();
        QTest::newRow("two, the second with an extra member")
            << QByteArray(R"({"data":[{"describe":"First"},{"describe":"Second","mood":"calm"}]})") << true
            << QStringList{"First", "Second"};
        QTest::newRow("unknown top-level member")
            << QByteArray(R"({"note":"x","data":[{"describe":"Only"}]})") << true << QStringList{"Only"};
        QTest::newRow("escapes and emoji")
            << QByteArray("{\"data\":[{\"describe\":\"Line 1\\nLine 2 \\\"q\\\" \\ud83c\\udf05 #sunset\"}]}") << true
            << QStringList{QStringLiteral("Line 1\nLine 2 \"q\" 🌅 #sunset")};

        QTest::newRow("no data") << QByteArray(R"({"captions":[{"describe":"x"}]})") << false << QStringList();
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << false << QStringList();
        QTest::newRow("data an object") << QByteArray(R"({"data":{"describe":"x"}})") << false << QStringList();
        // One bad element fails the whole payload. The good caption before it is not returned by
        // itself, so a caller never mistakes a partial list for a full one.
        QTest::newRow("element without describe")
            << QByteArray(R"({"data":[{"describe":"ok"},{"text":"x"}]})") << false << QStringList();
        QTest::newRow("describe null") << QByteArray(R"({"data":[{"describe":null}]})") << false << QStringList();
        QTest::newRow("describe a number") << QByteArray(R"({"data":[{"describe":7}]})") << false << QStringList();
        QTest::newRow("element a string") << QByteArray(R"({"data":["x"]})") << false << QStringList();
        QTest::newRow("prose") << QByteArray("Here are three captions for your photo: 1. Golden hour") << false
                               << QStringList();
        QTest::newRow("empty") << QByteArray() << false << QStringList();
    }

    void payloadDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QStringList, captions);
        const Result<ResponseData> payload = ResponseData::decode(json);
        // Compared before the branch, so a row that decodes when it should fail stops here and
        // does not go on to ask a success for its error.
        QCOMPARE(payload.ok(), ok);
        if (!ok) {
            QCOMPARE(payload.error().domain, QStringLiteral("DecodingError"));
            QVERIFY(!payload.error().description.isEmpty());
            return;
        }
        QStringList decoded;
        for (const DescriptionItem &item : payload.value().data)
            decoded << item.describe;
        QCOMPARE(decoded, captions);
    }

    // Replies as each server documents them: the same captions come out of all.
    void repliesFromRealServers_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name : {"openai", "llamacpp", "ollama", "vllm", "lmstudio", "minimal", "nulls"})
            QTest::newRow(name) << QStringLiteral("replies/%1.json").arg(QLatin1String(name));
    }

    void repliesFromRealServers()
    {
        QFETCH(QString, file);
        QFile fixture(testDataPath(file));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const Result<ResponseModel> reply = ResponseModel::decode(fixture.readAll());
        if (!reply.ok())
            QFAIL(qPrintable(reply.error().description));
        QCOMPARE(reply.value().choices.size(), 1);
        // decodeContent and not decode, because servers may wrap the payload in a fence or in
        // prose. payloadExtraction covers those shapes one by one.
        const Result<ResponseData> payload = ResponseData::decodeContent(reply.value().choices[0].message.content);
        if (!payload.ok())
            QFAIL(qPrintable(payload.error().description));
        QCOMPARE(payload.value().data,
                 (QList<DescriptionItem>{{QStringLiteral("Golden hour glow 🌅")},
                                         {QStringLiteral("Weekend mode: on #sunset")}}));
    }

    void payloadExtraction_data()
    {
        QTest::addColumn<QString>("content");
        // An empty list stands for failure, so a payload that rightly holds no captions can't be a
        // row here; payloadDecoding covers that case.
        QTest::addColumn<QStringList>("captions"); // empty: a decoding error

        const QString one = QStringLiteral("{\"data\":[{\"describe\":\"One\"}]}");
        const QString two = QStringLiteral("{\"data\":[{\"describe\":\"Two\"}]}");
        QTest::newRow("plain JSON") << one << QStringList{"One"};
        QTest::newRow("plain JSON with spaces around") << "\n  " + one + "  \n" << QStringList{"One"};
        QTest::newRow("fenced with json") << "```json\n" + one + "\n```" << QStringList{"One"};
        QTest::newRow("fenced with JSON, prose around") << "Sure!\n```JSON\n" + one + "\n```\nEnjoy." << QStringList{"One"};
        QTest::newRow("fenced without a tag") << "```\n" + one + "\n```" << QStringList{"One"};
        QTest::newRow("prose around one object") << "Here you go: " + one + " Hope it helps." << QStringList{"One"};
        // {not json} is balanced but does not parse, so the search has to go on to the next brace.
        // Inside the real object the braces within the quoted caption must not count, or the
        // object would seem to end at "Curly }".
        QTest::newRow("braces inside strings")
            << QStringLiteral("Note {not json} then {\"data\":[{\"describe\":\"Curly } and { inside\"}]} end")
            << QStringList{"Curly } and { inside"};
        QTest::newRow("two objects: the first wins") << "First " + one + " and then " + two << QStringList{"One"};
        QTest::newRow("two fenced blocks: the first wins")
            << "```json\n" + one + "\n```\n```json\n" + two + "\n```" << QStringList{"One"};
        QTest::newRow("no object at all") << QStringLiteral("Golden hour, no JSON here") << QStringList();
        // The outer object lacks its closing brace, but the inner {"describe":"x"} is complete by
        // itself. It has no data member, so it must not pass for a payload.
        QTest::newRow("unbalanced object") << QStringLiteral("Here: {\"data\":[{\"describe\":\"x\"}]") << QStringList();
        QTest::newRow("fence left open") << QStringLiteral("```json\n{\"data\":[") << QStringList();
        // This object parses but lacks data, so the result is a decoding error and not an empty
        // payload.
        QTest::newRow("the object found is not a payload") << QStringLiteral("Result: {\"captions\":[]}") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
        // A reply of nothing but braces ends at once (each try reads the rest of the text).
        QTest::newRow("a million opening braces") << QString(1'000'000, QLatin1Char('{')) << QStringList();
        // The payload at the end is complete, yet the expected result is an error: the search has
        // to give up before it gets there. Trying each brace in turn, with each try reading to the
        // end, would cost about 5 billion steps for 100,000 braces.
        QTest::newRow("braces, then a payload") << QString(100'000, QLatin1Char('{')) + one << QStringList();
    }

    void payloadExtraction()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, captions);
        const Result<ResponseData> payload = ResponseData::decodeContent(content);
        if (captions.isEmpty()) {
            QVERIFY(!payload.ok());
            QCOMPARE(payload.error().domain, QStringLiteral("DecodingError"));
            return;
        }
        if (!payload.ok())
            QFAIL(qPrintable(payload.error().description));
        QStringList decoded;
        for (const DescriptionItem &item : payload.value().data)
            decoded << item.describe;
        QCOMPARE(decoded, captions);
    }

    void payloadPrintsReadably()
    {
        // The braces nest as ResponseData, its data list, then one DescriptionItem each.
        const ResponseData two{{{QStringLiteral("Golden hour")}, {QStringLiteral("Say \"cheese\"\nnow")}}};
        // Quotes and line breaks inside a caption are printed as escapes, so each payload stays on
        // one line and the end of a caption can't be mistaken.
        QCOMPARE(two.describe(), QStringLiteral("ResponseData(data: [DescriptionItem(describe: \"Golden hour\"), "
                                                "DescriptionItem(describe: \"Say \\\"cheese\\\"\\nnow\")])"));
        QCOMPARE(ResponseData{}.describe(), QStringLiteral("ResponseData(data: [])"));
    }
};

// Runs the tests under a QCoreApplication, with no window system needed. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestChatWire)
#include "tst_chatwire.moc"
