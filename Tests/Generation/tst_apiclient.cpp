/*
 * Drives a real APIClient over local HTTP against a scripted LocalChatServer and checks what it
 * sends, how it reads replies, when it tries again and how a call ends. init() loads a
 * configuration that points at the server and builds the client on it; tests then change endpoint,
 * key or model through the publishers before sending. send() returns a shared Outcome that the
 * completion fills in, finished() runs the event loop until it has, and verifyOneCompletion()
 * checks the rules for completions. Pauses between tries run on the test's scheduler and are
 * advanced by hand, while network traffic takes real time.
 */
#include "Services/Generation/APIClient.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <memory>

namespace {
// 56 characters, like the key built into the app; never the remote one.
const QString LocalKey = QStringLiteral("lk-local-0123456789abcdefghijklmnopqrstuvwxyz0123456789ab");
// Differs from LocalKey, so the Authorization header shows which of the two was used.
const QString RemoteKey = QStringLiteral("sk-remote-0123456789");
// Placeholders, quotes and a line break travel untouched.
const QString Systemt = QStringLiteral("You write captions replace_emoji, replace_tone {{mood}}.\n\"JSON\" only.");
// Transfer timeout for the rows whose reply never finishes, so that they fail within half a second
// or so.
constexpr int StallTimeoutMs = 400;

// What one call's completion saw.
struct Outcome
{
    // Counts completions, while text and error keep what the last one brought. The flags below
    // gather over all completions, so a wrong one is not hidden by a correct one after it.
    int calls = 0;
    std::optional<QString> text;
    std::optional<Error> error;
    bool exactlyOneOfTextAndError = true;
    bool onMainThread = true;
    bool insideTheCall = false;
};

// Used both for sending and for building the expected body, so the two can be compared byte for
// byte. The base64 text has a line break in it on purpose.
QList<ContentItem> onePhoto()
{
    return {ContentItem::text(QStringLiteral("Write three captions. Context: first date anniversary in London.")),
            ContentItem::imageUrl(JpegDataUrl::fromUrl(u"data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ\r\nAAAQABAAD/2wBDAAgGBgcG"))};
}

// Takes the reply by value and returns the changed copy, as the two helpers below do, so a row can
// alter a ready-made reply inside its own expression.
ChatReply withStatus(ChatReply reply, int status)
{
    reply.status = status;
    return reply;
}

ChatReply framed(ChatReply reply, ChatReply::Framing framing)
{
    reply.framing = framing;
    return reply;
}

// Announces a length that need not match the body. The framing is set too, because a declared
// length only reaches the client in a Content-Length header.
ChatReply declaring(ChatReply reply, qint64 contentLength)
{
    reply.framing = ChatReply::Framing::ContentLength;
    reply.declaredLength = contentLength;
    return reply;
}

QString describe(const Outcome &o)
{
    return QStringLiteral("calls %1, text %2, error %3 %4 \"%5\"")
        .arg(o.calls)
        .arg(o.text.value_or(QStringLiteral("<none>")))
        .arg(o.error ? o.error->domain : QStringLiteral("<none>"))
        .arg(o.error ? o.error->code : 0)
        .arg(o.error ? o.error->description : QString());
}
} // namespace

// QTest keeps row values in a QVariant, so the types used as columns below have to be known to the
// meta-type system.
Q_DECLARE_METATYPE(Error)
Q_DECLARE_METATYPE(QList<ChatReply>)

class TestAPIClient : public QObject
{
    Q_OBJECT

    LocalChatServer m_server;
    std::unique_ptr<TestApp> m_app;
    // Built on the configuration, network manager and scheduler of m_app, so it has to be
    // destroyed before m_app.
    std::unique_ptr<APIClient> m_client;
    // The call started by the latest send(). The QPointer turns null when the call object is
    // deleted, so a test can see that it has gone.
    QPointer<ChatCall> m_lastCall;

    RemoteConfigManager &config() { return m_app->services->remoteConfig(); }

    // Starts a request and returns at once; the result arrives later in the shared Outcome. The
    // completion holds its own share, so one that comes late, even after the test has returned,
    // still writes to live memory.
    std::shared_ptr<Outcome> send(const QList<ContentItem> &content = onePhoto())
    {
        auto outcome = std::make_shared<Outcome>();
        // True until sendChatRequest() has returned. A completion run from inside that call would
        // still see true and set insideTheCall.
        auto sending = std::make_shared<bool>(true);
        m_lastCall = m_client->sendChatRequest(content, [outcome, sending](const std::optional<QString> &text,
                                                              const std::optional<Error> &error) {
            ++outcome->calls;
            outcome->text = text;
            outcome->error = error;
            // The comparison is true when exactly one of the two is set. Both or neither clears
            // the flag for good, since it is and-ed.
            outcome->exactlyOneOfTextAndError &= text.has_value() != error.has_value();
            outcome->onMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
            outcome->insideTheCall |= *sending;
        });
        *sending = false;
        return outcome;
    }

    // Waits for the completion, then gives a second one every chance to show up.
    static bool finished(const std::shared_ptr<Outcome> &outcome)
    {
        // The result tells whether a completion came within 20 seconds. settle() runs either way,
        // so that calls can still rise to 2 before it is checked.
        const bool done = QTest::qWaitFor([&] { return outcome->calls > 0; }, 20000);
        settle();
        return done;
    }

    // Gives queued events several passes through the loop and then a little real time. Tests that
    // expect nothing more to happen call it before they look.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(20);
    }

    static void verifyOneCompletion(const Outcome &o)
    {
        // The count is checked first and prints the whole outcome, since the flags mean little
        // when no completion has come.
        QVERIFY2(o.calls == 1, qPrintable(describe(o)));
        QVERIFY(o.exactlyOneOfTextAndError);
        QVERIFY(o.onMainThread);
        QVERIFY(!o.insideTheCall);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        m_server.reset();
        // Answers requests for which no reply is queued, so a test that enqueues one busy reply
        // gets captions on the next try.
        m_server.setDefaultReply(ChatReply::captions({QStringLiteral("A caption")}));
        auto entries = TestApp::completeConfig();
        // The endpoint is the local server's, so no test reaches a real service unless it sets
        // another endpoint itself.
        entries[QStringLiteral("api_endpoint")] = m_server.url().toString();
        entries[QStringLiteral("api_key")] = RemoteKey;
        m_app = std::make_unique<TestApp>(entries);
        {
            ConsoleSpy quiet; // the configuration's own lines are not this test's business
            QVERIFY(m_app->waitForConfig());
        }
        // Takes the loaded prompt and changes one field of it, so this has to come after
        // waitForConfig().
        PromptConfigModel prompt = config().promptConfigPulisher().value();
        prompt.systemt = Systemt;
        config().promptConfigPulisher().accept(prompt);
        // The client gets the test's scheduler, so its pauses end when a test advances that clock
        // and not by waiting in real time.
        m_client = std::make_unique<APIClient>(config(), m_app->services->network(), m_app->scheduler, LocalKey);
    }

    void cleanup()
    {
        // The client goes first, because it was built on objects that m_app owns.
        m_client.reset();
        m_app.reset();
    }

    void requestIsSentAsConfigured_data()
    {
        QTest::addColumn<bool>("useLocalKey");
        QTest::addColumn<QString>("remoteKey");
        QTest::addColumn<QByteArray>("authorization");

        QTest::newRow("remote key") << false << RemoteKey << ("Bearer " + RemoteKey.toUtf8());
        // The switch decides, not which keys are present: the local key is sent though a remote
        // one is set.
        QTest::newRow("local key over a remote one") << true << RemoteKey << ("Bearer " + LocalKey.toUtf8());
        QTest::newRow("local key, no remote one") << true << QString() << ("Bearer " + LocalKey.toUtf8());
        // An empty remote key does not fall back to the local one. The header is sent with the
        // scheme and its space and nothing after them.
        QTest::newRow("empty key still sent") << false << QString() << QByteArray("Bearer ");
    }

    void requestIsSentAsConfigured()
    {
        QFETCH(bool, useLocalKey);
        QFETCH(QString, remoteKey);
        QFETCH(QByteArray, authorization);
        // These values are set after the client was built, so the test also shows that the client
        // reads the configuration when it sends and not at construction.
        config().isUsingLocalKeyPublisher().accept(useLocalKey);
        config().apiKeyPublisher().accept(remoteKey);
        config().serverModelPublisher().accept(QStringLiteral("vision-test-2"));
        ConsoleSpy console;

        const auto outcome = send();
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        // The completion gets the content of the reply's message, itself a JSON text, and not the
        // document around it.
        QCOMPARE(outcome->text, ChatReply::captionPayload({QStringLiteral("A caption")}));

        const QList<RecordedChatRequest> requests = m_server.requests();
        QCOMPARE(requests.size(), 1);
        const RecordedChatRequest &r = requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/v1/chat/completions"));
        // The count is checked as well as the value, so a header sent twice would fail.
        QCOMPARE(r.headerCount("Authorization"), 1);
        QCOMPARE(r.header("Authorization"), authorization);
        QCOMPARE(r.headerCount("Content-Type"), 1);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));

        // The body is the encoder's text for the configured values, byte for byte.
        AIRequest expected;
        // Built from the same configured values and run through the same encode() as the client's
        // request, so a difference in member order or escaping would show too.
        expected.model = QStringLiteral("vision-test-2");
        expected.messages = {Message::system(Systemt), Message::user(onePhoto())};
        QCOMPARE(r.body, encode(expected).value());
        const QJsonArray messages = r.json()[QStringLiteral("messages")].toArray();
        QCOMPARE(messages[0][QStringLiteral("content")].toString(), Systemt);

        // Nothing about the exchange reaches the console, the key least of all.
        const QString printed = console.lines().join(QLatin1Char('\n'));
        QVERIFY(!printed.contains(LocalKey) && !printed.contains(RemoteKey));
    }

    void replyDecidesTheOutcome_data()
    {
        QTest::addColumn<ChatReply>("reply");
        QTest::addColumn<QString>("text"); // null: a failure is expected
        QTest::addColumn<Error>("error");  // without a description: domain and code only

        // A null text, put in the text column of the rows that must fail; the test tells the two
        // kinds of row apart by isNull().
        const QString success;
        // Fills the error column of rows that succeed, where it is not read.
        const Error none;
        const Error decoding{QStringLiteral("DecodingError"), 4864, {}};
        // Qt aborts a transfer that has passed its timeout and reports it as a cancelled
        // operation, so a stall shows up under this code.
        const Error stalled{GenerationErrors::networkDomain(), int(QNetworkReply::OperationCanceledError), {}};
        const Error tooLarge = GenerationErrors::replyTooLarge(APIClient::MaxReplyBytes);
        const qint64 cap = APIClient::MaxReplyBytes;
        using Framing = ChatReply::Framing;

        QTest::newRow("captions") << ChatReply::captions({"One", "Two"}) << ChatReply::captionPayload({"One", "Two"})
                                  << none;
        // Only the first choice is used; the others are dropped.
        QTest::newRow("two choices: the first") << ChatReply::choices({"first", "second"}) << QStringLiteral("first")
                                                << none;
        QTest::newRow("prose content is passed on as it is")
            << ChatReply::choices({"Here are captions"}) << QStringLiteral("Here are captions") << none;
        // The document decodes but holds no choice, which is a different error from a body that
        // can't be decoded, as in "empty body".
        QTest::newRow("empty choices: No data") << ChatReply::choices({}) << success << APIClient::noDataError();
        // A refusal is told by its status and the service's own message.
        QTest::newRow("401 error document: the status and the message")
            << ChatReply::serviceError(401, QStringLiteral("Incorrect API key provided")) << success
            << Error{QStringLiteral("HTTP"), 401,
                     QStringLiteral("The service did not accept the key: check the key in Settings → Caption service "
                                    "(HTTP 401: Incorrect API key provided)")};
        // A status without special wording gives "HTTP", the number and the service's message; the
        // 401 above has a hint about the key put before them.
        QTest::newRow("400 error document") << ChatReply::serviceError(400, QStringLiteral("Invalid image"))
                                            << success
                                            << Error{QStringLiteral("HTTP"), 400, QStringLiteral("HTTP 400: Invalid image")};
        // The body is not an error document, so its HTML is left out of the description.
        QTest::newRow("500 not JSON: the status alone")
            << ChatReply::raw(500, "<html>Internal Server Error</html>", "text/html") << success
            << Error{QStringLiteral("HTTP"), 500, QStringLiteral("HTTP 500")};
        // The status says success but the body carries an error. The domain is then "Service" in
        // place of "HTTP", and the service's message is still kept.
        QTest::newRow("200 error document: the service's error")
            << ChatReply::raw(200, "{\"error\":{\"message\":\"odd\"}}", "application/json") << success
            << Error{QStringLiteral("Service"), 200, QStringLiteral("The service reported an error: odd")};
        // A body with a usable choice wins over the status. The status matters once the body has
        // given no text.
        QTest::newRow("status not examined: 500 with a reply")
            << withStatus(ChatReply::choices({"still read"}), 500) << QStringLiteral("still read") << none;
        QTest::newRow("empty body") << ChatReply::empty(200) << success << decoding;
        QTest::newRow("chunked") << framed(ChatReply::choices({"chunked"}), Framing::Chunked)
                                 << QStringLiteral("chunked") << none;
        // There is neither a length nor chunks here, so the end of the connection is what ends the
        // body.
        QTest::newRow("closed after the body") << framed(ChatReply::choices({"closed"}), Framing::CloseDelimited)
                                               << QStringLiteral("closed") << none;
        // The limit is inclusive: a reply of exactly MaxReplyBytes passes and the next row, one
        // byte longer, fails.
        QTest::newRow("exactly the size limit") << ChatReply::padded(cap) << ChatReply::captionPayload({"A caption"})
                                                << none;
        // A chunked reply announces no length, so the client can only find it too large by
        // counting the bytes as they come.
        QTest::newRow("one byte over the limit, streamed")
            << ChatReply::padded(cap + 1, Framing::Chunked) << success << tooLarge;
        // Only the headers come: without a look at Content-Length this would end as a stall.
        QTest::newRow("declared over the limit") << declaring(ChatReply::stallAfterHeaders(), cap + 1) << success
                                                 << tooLarge;
        // The timeout has to cover both the wait for the first byte and, in the next row, the wait
        // for a body after the headers.
        QTest::newRow("stall: no answer") << ChatReply::stall() << success << stalled;
        QTest::newRow("stall after the headers") << ChatReply::stallAfterHeaders() << success << stalled;
        // The whole document, but ten bytes fewer than announced: not a reply.
        QTest::newRow("body cut short") << declaring(ChatReply::captions({"x"}), ChatReply::captions({"x"}).body.size() + 10)
                                        << success << stalled;
    }

    void replyDecidesTheOutcome()
    {
        QFETCH(ChatReply, reply);
        QFETCH(QString, text);
        QFETCH(Error, error);
        m_server.enqueue(reply);
        // Stalls end sooner than in a minute; the others keep the real timeout.
        if (reply.delivery != ChatReply::Delivery::Complete || reply.declaredLength > reply.body.size())
            m_client->setTransferTimeout(StallTimeoutMs);

        const auto outcome = send();
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        // None of these replies leads to another try: a 500, a stall and a reply that is too large
        // each end the call after one request.
        QCOMPARE(m_server.requestCount(), 1);
        // isNull(), not isEmpty(): an empty text would still be a success to compare.
        if (!text.isNull()) {
            QCOMPARE(outcome->text, text);
            return;
        }
        // The error is tested for presence first, so a call that wrongly succeeded prints its
        // outcome and doesn't dereference an empty optional.
        QVERIFY2(outcome->error && outcome->error->domain == error.domain && outcome->error->code == error.code,
                 qPrintable(describe(*outcome)));
        if (!error.description.isEmpty())
            QCOMPARE(outcome->error->description, error.description);
    }

    // Each value lacks a scheme, a host or both, so there is no server to connect to.
    void noRequestWithoutAnAbsoluteEndpoint_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("empty: configuration not loaded") << QString();
        QTest::newRow("not a URL") << QStringLiteral("chat completions");
        QTest::newRow("a path only") << QStringLiteral("/v1/chat/completions");
        QTest::newRow("no host") << QStringLiteral("http://");
    }

    void noRequestWithoutAnAbsoluteEndpoint()
    {
        QFETCH(QString, endpoint);
        config().apiEndpointPublisher().accept(endpoint);
        const auto outcome = send();
        // Even a failure known at once is not reported inside send(); it comes through the event
        // loop like the others, so callers meet one order of events.
        QCOMPARE(outcome->calls, 0);
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        QCOMPARE(*outcome->error, GenerationErrors::invalidEndpoint());
        // Not even a connection is opened, which a count of requests alone would not show.
        QCOMPARE(m_server.connectionCount(), 0);
        QCOMPARE(m_server.requestCount(), 0);
    }

    void unencodableRequestIsLoggedAndNotSent()
    {
        ConsoleSpy console;
        // Makes LocalKey the key in use, so the check of the logged line below looks for the key
        // that could have leaked into it.
        config().isUsingLocalKeyPublisher().accept(true);
        // Eight UTF-16 units: the seven of "broken " and a high surrogate without its partner.
        // That half has no UTF-8 form, so the encoder must refuse the text.
        const auto outcome = send({ContentItem::text(QString::fromUtf16(u"broken \xd83d", 8))});
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        QCOMPARE(outcome->error->domain, QStringLiteral("EncodingError"));
        // Exactly one line is printed, with the same description that the completion gets.
        QCOMPARE(console.lines(), QStringList{"Error encoding parameters: " + outcome->error->description});
        QVERIFY(!console.lines().first().contains(LocalKey));
        QCOMPARE(m_server.connectionCount(), 0);
    }

    // Each pause the client keeps, waited out on the test's clock; the
    // waits in the order they came.
    QList<qint64> waitOutPauses(const std::shared_ptr<Outcome> &outcome)
    {
        QList<qint64> waits;
        for (;;) {
            // Wakes for the completion or for a new pause. If neither comes in ten seconds, -1 is
            // added to the list, so the comparison in the caller fails and nothing hangs.
            if (!QTest::qWaitFor([&] { return outcome->calls > 0 || m_client->pause().remainingMs() > 0; }, 10000))
                return waits << -1;
            if (outcome->calls > 0)
                return waits;
            // Noted before the clock moves, since advancing by exactly this much ends the pause
            // and starts the next try. With a refused connection the list grows to 1000, then
            // 2000, and the third failure completes the call.
            waits << m_client->pause().remainingMs();
            m_app->scheduler.advance(m_client->pause().remainingMs());
        }
    }

    void refusedConnectionIsTriedAgainThenFails()
    {
        // Listening and closing again yields a port on which nothing answers.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Read before close(), after which the server no longer has a port.
        const quint16 port = closed.serverPort();
        closed.close();
        config().apiEndpointPublisher().accept(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(port));
        const auto outcome = send();
        // Three tries with two pauses between them, the second twice as long. The failure is
        // reported only after the last try.
        QCOMPARE(waitOutPauses(outcome), (QList<qint64>{1000, 2000}));
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        QCOMPARE(outcome->error->domain, GenerationErrors::networkDomain());
        QCOMPARE(outcome->error->code, int(QNetworkReply::ConnectionRefusedError));
    }

    // A server that takes the connection and drops it before a byte of reply.
    void resetBeforeTheReplyIsTriedAgain()
    {
        QTcpServer dropping;
        QVERIFY(dropping.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&dropping, &QTcpServer::newConnection, this, [&] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = dropping.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The connection is dropped only once part of the request has arrived, so the
                    // client sees it close after sending and not a refusal to connect.
                    socket->readAll();
                    socket->abort();
                });
            }
        });
        config().apiEndpointPublisher().accept(
            QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(dropping.serverPort()));
        const auto outcome = send();
        // A connection lost before the reply is tried again on the same schedule as a refused one.
        QCOMPARE(waitOutPauses(outcome), (QList<qint64>{1000, 2000}));
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        QCOMPARE(outcome->error->domain, GenerationErrors::networkDomain());
        QCOMPARE(outcome->error->code, int(QNetworkReply::RemoteHostClosedError));
        // Three tries of ours (the waits above); Qt's HTTP layer may send one
        // of them again by itself when a connection closes before the reply.
        QVERIFY2(connections >= 3 && connections <= 6, qPrintable(QString::number(connections)));
    }

    void busyServiceIsTriedAgain_data()
    {
        QTest::addColumn<QList<ChatReply>>("replies");
        QTest::addColumn<QList<qint64>>("waits");
        QTest::addColumn<QString>("text");  // null: a failure
        QTest::addColumn<QString>("error"); // its description

        // Builds a refusal whose message follows its status. A header is added only when its value
        // isn't empty, so {} means that the service sent none.
        const auto busy = [](int status, const QByteArray &retryAfter, const QByteArray &date = {}) {
            ChatReply reply = ChatReply::serviceError(status, status == 429 ? QStringLiteral("Rate limit reached")
                                                                            : QStringLiteral("Loading model"));
            if (!retryAfter.isEmpty())
                reply.extraHeaders.append({"Retry-After", retryAfter});
            if (!date.isEmpty())
                reply.extraHeaders.append({"Date", date});
            return reply;
        };
        const ChatReply captions = ChatReply::captions({QStringLiteral("After the wait")});
        const QString payload = ChatReply::captionPayload({QStringLiteral("After the wait")});
        const QString none;
        QTest::newRow("429, Retry-After 1, then captions") << QList<ChatReply>{busy(429, "1"), captions}
                                                             << QList<qint64>{1000} << payload << none;
        // Without a Retry-After the client picks its own waits, 1 s and then 2 s.
        QTest::newRow("503 while the model loads: 1 s, 2 s, then captions")
            << QList<ChatReply>{busy(503, {}), busy(503, {}), captions} << QList<qint64>{1000, 2000} << payload
            << none;
        // The wait is the date less the service's own clock, not the device's.
        QTest::newRow("Retry-After as a date") << QList<ChatReply>{busy(429, "Sun, 01 Mar 2026 12:00:07 GMT",
                                                                        "Sun, 01 Mar 2026 12:00:02 GMT"),
                                                                   captions}
                                               << QList<qint64>{5000} << payload << none;
        // The service names the wait each time, so it stays at 1 s and does not double. The third
        // refusal is final and its message is what the user gets.
        QTest::newRow("429 three times: its own message")
            << QList<ChatReply>{busy(429, "1"), busy(429, "1"), busy(429, "1")} << QList<qint64>{1000, 1000} << none
            << "HTTP 429: Rate limit reached";
        QTest::newRow("503 while the model loads, every time: in plain words")
            << QList<ChatReply>{busy(503, {}), busy(503, {}), busy(503, {})} << QList<qint64>{1000, 2000} << none
            << "The server is still loading its model: try again in a moment (HTTP 503: Loading model)";
        // 61 s is over the limit of a minute, so the call fails at once. The captions queued
        // behind it are never asked for.
        QTest::newRow("a wait of more than a minute is not kept") << QList<ChatReply>{busy(429, "61"), captions}
                                                                  << QList<qint64>{} << none
                                                                  << "HTTP 429: Rate limit reached";
        // An ordinary server error is final even though the next reply would have been captions;
        // the empty list of waits also means a single request.
        QTest::newRow("500 is not tried again")
            << QList<ChatReply>{ChatReply::serviceError(500, QStringLiteral("boom")), captions} << QList<qint64>{}
            << none << "HTTP 500: boom";
    }

    void busyServiceIsTriedAgain()
    {
        QFETCH(QList<ChatReply>, replies);
        QFETCH(QList<qint64>, waits);
        QFETCH(QString, text);
        QFETCH(QString, error);
        for (const ChatReply &reply : replies)
            m_server.enqueue(reply);
        // Shared with the slot below, which stays connected as long as the call and this object do
        // and so must not refer to a local of this function.
        auto told = std::make_shared<QList<int>>();
        const auto outcome = send();
        QVERIFY(m_lastCall);
        // Connecting after send() loses nothing, because the first refusal can only arrive once
        // the event loop runs, in waitOutPauses().
        connect(m_lastCall, &ChatCall::busy, this, [told](int seconds) { *told << seconds; });
        QCOMPARE(waitOutPauses(outcome), waits);
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        // Each pause is followed by exactly one more try, so two waits mean three requests.
        QCOMPARE(m_server.requestCount(), int(waits.size()) + 1);
        QList<int> seconds;
        // busy() speaks in whole seconds, rounded up: 1000 ms gives 1, and 1001 ms would give 2,
        // so the wait told is never shorter than the real one.
        for (const qint64 wait : waits)
            seconds << int((wait + 999) / 1000);
        QCOMPARE(*told, seconds);
        // Every try is the same request.
        const QList<RecordedChatRequest> requests = m_server.requests();
        for (const RecordedChatRequest &request : requests)
            QCOMPARE(request.body, requests.first().body);
        if (!text.isNull())
            QCOMPARE(outcome->text, text);
        else
            QCOMPARE(outcome->error->description, error);
    }

    // One busy answer holds back every request to the service, not only its own.
    void aPauseHoldsBackTheOtherRequests()
    {
        ChatReply busy = ChatReply::serviceError(429, QStringLiteral("Rate limit reached"));
        busy.extraHeaders.append({QByteArray("Retry-After"), QByteArray("2")});
        m_server.enqueue(busy);
        const auto first = send();
        // The refusal comes over the network in real time, so the test has to wait until the pause
        // has begun before it moves the clock.
        QTRY_VERIFY(m_client->pause().remainingMs() > 0);
        // The pause is 2000 ms. The second request is sent at 500, is still held at 1999 and goes
        // out at 2000.
        m_app->scheduler.advance(500);
        auto told = std::make_shared<QList<int>>();
        const auto second = send();
        QVERIFY(m_lastCall);
        connect(m_lastCall, &ChatCall::busy, this, [told](int seconds) { *told << seconds; });
        // Real time, not the scheduler's: a request sent too early would need it to reach the
        // server and be counted.
        QTest::qWait(50);
        QCOMPARE(m_server.requestCount(), 1); // the second waits without being told busy itself
        m_app->scheduler.advance(1499);
        QTest::qWait(50);
        QCOMPARE(m_server.requestCount(), 1);
        m_app->scheduler.advance(1);
        // At the end of the pause both calls go on, and the default reply gives captions to each.
        QVERIFY(finished(first) && finished(second));
        verifyOneCompletion(*first);
        verifyOneCompletion(*second);
        // The refused try, its repeat and the second call's one request.
        QCOMPARE(m_server.requestCount(), 3);
        QVERIFY(first->text && second->text);
    }

    void cancelEndsTheWait()
    {
        ChatReply busy = ChatReply::serviceError(429, QStringLiteral("Rate limit reached"));
        busy.extraHeaders.append({QByteArray("Retry-After"), QByteArray("5")});
        m_server.enqueue(busy);
        const auto outcome = send();
        QPointer<ChatCall> call = m_lastCall;
        // The cancel has to fall inside the pause, when no request is under way, so the test waits
        // until the pause has begun.
        QTRY_VERIFY(m_client->pause().remainingMs() > 0);
        call->cancel();
        call->cancel(); // twice is once
        QCOMPARE(outcome->calls, 0); // never inside the call
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        QCOMPARE(*outcome->error, GenerationErrors::cancelled());
        // Runs out the whole Retry-After. A try left scheduled after the cancel would be sent now
        // and raise the request count.
        m_app->scheduler.advance(5000);
        settle();
        QCOMPARE(m_server.requestCount(), 1);
        // Looked at again after the pause has run out: the cancelled call must not complete a
        // second time.
        QCOMPARE(outcome->calls, 1);
        QTRY_VERIFY(call.isNull()); // gone once ended
    }

    void cancelAbortsARequestInFlight()
    {
        m_server.enqueue(ChatReply::stall());
        const auto outcome = send();
        // The request must have reached the server, or the cancel could come before anything was
        // in flight.
        QVERIFY(m_server.waitForRequests(1));
        m_lastCall->cancel();
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        QCOMPARE(*outcome->error, GenerationErrors::cancelled());
        // The server sees the connection close, so the transfer was really aborted and its late
        // result not merely ignored.
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
    }

    // Destroying the client drops what it still owes: a completion never runs
    // after its owner has gone.
    void destroyedClientDropsItsCompletions_data()
    {
        QTest::addColumn<QString>("endpoint"); // empty: the peer's
        QTest::newRow("request in flight") << QString();
        // An endpoint that can't be used gives a failure that waits in the event loop, so the
        // client can be destroyed before it is delivered.
        QTest::newRow("failure queued") << QStringLiteral("not a URL");
    }

    void destroyedClientDropsItsCompletions()
    {
        QFETCH(QString, endpoint);
        m_server.enqueue(ChatReply::stall());
        if (!endpoint.isEmpty())
            config().apiEndpointPublisher().accept(endpoint);
        const auto outcome = send();
        // Only the first row runs the event loop here. In the other it would deliver the queued
        // failure before the client is destroyed.
        if (endpoint.isEmpty())
            QVERIFY(m_server.waitForRequests(1));
        m_client.reset();
        settle();
        QCOMPARE(outcome->calls, 0);
        // The abandoned request does not linger until the stall timeout.
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
    }

    void completionMayDestroyTheClient()
    {
        // The owner tears everything down from the completion, which then
        // goes on using what it captured (the asan preset sees any misstep).
        auto calls = std::make_shared<int>(0);
        // Calls the client directly and not through send(), because here the completion itself has
        // to destroy the client.
        m_client->sendChatRequest(onePhoto(), [this, calls](const std::optional<QString> &text,
                                                            const std::optional<Error> &) {
            // Destroys the client while its completion is still running. The next line then uses a
            // captured pointer, so the function object has to outlive the client.
            m_client.reset();
            *calls += text ? 1 : 100;
        });
        // A completion with text adds 1 and one without adds 100, so exactly 1 means a single
        // success.
        QTRY_COMPARE(*calls, 1);
        settle();
        QCOMPARE(*calls, 1);
    }

    void managerGoneMidRequestStillEndsOnce()
    {
        // A manager of the test's own, so it can be destroyed without taking the app's with it.
        auto network = std::make_unique<QNetworkAccessManager>();
        m_client = std::make_unique<APIClient>(config(), *network, m_app->scheduler, LocalKey);
        m_server.enqueue(ChatReply::stall());
        const auto outcome = send();
        QVERIFY(m_server.waitForRequests(1));
        // Deletes the manager together with the reply it owns while the request is open. The
        // client must still end the call, once and with a network error, although that reply won't
        // finish normally.
        network.reset();
        QVERIFY(finished(outcome));
        verifyOneCompletion(*outcome);
        QCOMPARE(outcome->error->domain, GenerationErrors::networkDomain());
    }
};

QTEST_GUILESS_MAIN(TestAPIClient)
#include "tst_apiclient.moc"
