/*
 * Drives the settings, the request client, the connection probe and the service screen of one app
 * against two loopback chat servers, then checks what each server received. init() resets the
 * servers and builds a new app whose configuration names the second one; cleanup() destroys that
 * app. Where a test needs a particular reply, it queues the reply first, starts the request, and
 * then runs the event loop until a callback or the screen's state reports the end. The recorded
 * requests show which address, key and model were used. The last test relaunches the app to follow
 * the key through its file.
 */
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/CaptionService/FileSecretStore.h"
#include "Services/CaptionService/ServiceProbe.h"
#include "Services/Generation/APIClient.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"
#include "Views/Service/CaptionServiceViewController.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {
// The two keys differ, so a recorded Authorization header tells whose key was sent.
const QString UserKey = QStringLiteral("sk-user-7f3a9c2e51");
const QString RemoteKey = QStringLiteral("sk-remote-0b8d44aa");

// One chat request through the app's client; waits for its completion.
bool sendOne(APIClient &client)
{
    // An error sets this flag just as a text does, so true means that the request ended within 10
    // s, not that it succeeded. Callers look at the server's record for the rest.
    bool done = false;
    client.sendChatRequest({ContentItem::text(QStringLiteral("hi"))},
                           [&done](const std::optional<QString> &, const std::optional<Error> &) { done = true; });
    return QTest::qWaitFor([&done] { return done; }, 10000);
}

// A file that cannot be opened reads as empty, the same as a file with nothing in it.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The user's own caption service: what is accepted as an endpoint, which
// values a generation uses, the connection test and the model list against a
// loopback server, and where the key is kept.
class TestCaptionService : public QObject
{
    Q_OBJECT

    LocalChatServer m_user;   // the service the user typed in
    LocalChatServer m_remote; // the configuration's service
    std::unique_ptr<TestApp> m_app;

    // Looked up on each call, because init() builds a new app for every test and data row.
    RemoteConfigManager &config() { return m_app->services->remoteConfig(); }
    CaptionServiceSettings &settings() { return m_app->services->captionService(); }

    // Runs one probe to its end. The result of the wait is dropped because an empty optional
    // already says that no outcome came within 15 s; callers check for that before they read it.
    // The model name is fixed, and the row for an unknown model expects to find it in the message.
    std::optional<ServiceProbe::Outcome> test(const QString &endpoint, const QString &key)
    {
        std::optional<ServiceProbe::Outcome> outcome;
        m_app->services->serviceProbe().testConnection(endpoint, QStringLiteral("probe-model"), key,
                                                       [&outcome](const ServiceProbe::Outcome &o) { outcome = o; });
        (void)QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 15000);
        return outcome;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The servers are started once and outlive the app instances; init() resets them and reads
        // their addresses into the configuration.
        QVERIFY(m_user.start());
        QVERIFY(m_remote.start());
    }

    void init()
    {
        m_user.reset();
        m_remote.reset();
        // The address and key have to be replaced before the app is built, since it takes its
        // configuration from these entries.
        auto entries = TestApp::completeConfig();
        entries[QStringLiteral("api_endpoint")] = m_remote.url().toString();
        entries[QStringLiteral("api_key")] = RemoteKey;
        m_app = std::make_unique<TestApp>(entries);
        ConsoleSpy quiet;
        QVERIFY(m_app->waitForConfig());
        // Tests expect this name in a request whenever the user has set no model and the
        // configuration has not been changed since.
        config().serverModelPublisher().accept(QStringLiteral("remote-model"));
    }

    // The app goes before the next init() resets the servers, so it cannot add to the next test's
    // request counts.
    void cleanup() { m_app.reset(); }

    void endpointRules_data()
    {
        // Being accepted and being unencrypted are separate matters: plain http to another machine
        // is accepted and flagged, while a refused text is not flagged.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("unencrypted");
        QTest::newRow("https") << "https://api.example.com/v1/chat/completions" << true << false;
        // Plain http to the same machine never crosses a network, so it does not count as
        // travelling unencrypted.
        QTest::newRow("loopback http") << "http://127.0.0.1:8080/v1/chat/completions" << true << false;
        QTest::newRow("localhost http") << "http://localhost:11434/v1/chat/completions" << true << false;
        QTest::newRow("IPv6 loopback") << "http://[::1]:8000/v1/chat/completions" << true << false;
        // A private address is still another machine, so the key and the photos would cross the
        // network in the clear.
        QTest::newRow("LAN http") << "http://192.168.1.20:1234/v1/chat/completions" << true << true;
        QTest::newRow("named host http") << "http://gpu-box.lan/v1/chat/completions" << true << true;
        // URL schemes are case-insensitive, so a comparison with lower-case "https" must not
        // refuse this one.
        QTest::newRow("upper-case scheme") << "HTTPS://api.example.com/v1" << true << false;
        // Empty text is a valid entry: it removes the user's endpoint and lets the configuration's
        // apply again.
        QTest::newRow("empty clears") << "" << true << false;
        QTest::newRow("no scheme") << "api.example.com/v1/chat/completions" << false << false;
        QTest::newRow("ftp") << "ftp://api.example.com/v1" << false << false;
        QTest::newRow("file") << "file:///etc/passwd" << false << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << false;
        // The scheme is allowed, but nothing stands between the slashes and the path, so there is
        // no server to reach.
        QTest::newRow("no host") << "http:///v1/chat/completions" << false << false;
        QTest::newRow("spaces") << "https://api example.com/v1" << false << false;
    }

    void endpointRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(bool, unencrypted);
        // endpointProblem() returns the complaint as text, so an empty string means that the
        // endpoint is accepted.
        QCOMPARE(CaptionServiceSettings::endpointProblem(text).isEmpty(), accepted);
        QCOMPARE(CaptionServiceSettings::travelsUnencrypted(text), unencrypted);

        // A good endpoint is stored first, so that a refused text can be seen to leave the old
        // value in place. Starting from an empty one, a refusal that wiped the setting would go
        // unnoticed.
        settings().setEndpoint(QStringLiteral("https://kept.example.com/v1/chat/completions"));
        QCOMPARE(settings().setEndpoint(text), accepted);
        // An accepted text is stored trimmed. For the empty row this means that the kept address
        // is replaced by nothing.
        QCOMPARE(m_app->store().serviceEndpoint.get(),
                 accepted ? text.trimmed() : QStringLiteral("https://kept.example.com/v1/chat/completions"));
    }

    // A value set in the app wins; a cleared one falls back to the configuration's.
    void precedence()
    {
        APIClient &client = m_app->services->apiClient();
        // The first request is the baseline: with nothing set by the user, address, key and model
        // are the configuration's.
        QVERIFY(sendOne(client));
        QCOMPARE(m_remote.requestCount(), 1);
        QCOMPARE(m_remote.requests()[0].header("Authorization"), "Bearer " + RemoteKey.toUtf8());
        QCOMPARE(m_remote.requests()[0].json().value("model").toString(), QStringLiteral("remote-model"));

        // The endpoint has to come before the key, because a key without an address is not kept.
        QVERIFY(settings().setEndpoint(m_user.url().toString()));
        settings().setKey(UserKey);
        settings().setModel(QStringLiteral("llava:13b"));
        config().isUsingLocalKeyPublisher().accept(true); // the user's key wins over this too
        QVERIFY(sendOne(client));
        QCOMPARE(m_user.requestCount(), 1);
        QCOMPARE(m_user.requests()[0].header("Authorization"), "Bearer " + UserKey.toUtf8());
        QCOMPARE(m_user.requests()[0].json().value("model").toString(), QStringLiteral("llava:13b"));

        // The configuration changes while the user's values are set: theirs still win.
        config().apiEndpointPublisher().accept(QStringLiteral("http://127.0.0.1:9/v1/chat/completions"));
        config().serverModelPublisher().accept(QStringLiteral("changed-model"));
        QVERIFY(sendOne(client));
        // Had the configuration's new address been used, the request would have gone to port 9 and
        // this count would still be 1.
        QCOMPARE(m_user.requestCount(), 2);
        QCOMPARE(m_user.requests()[1].json().value("model").toString(), QStringLiteral("llava:13b"));

        // Only the model cleared: the configuration's model, the user's endpoint and key.
        settings().setModel(QString());
        QVERIFY(sendOne(client));
        // Index 2 is the third request to the user's server. That it arrived there at all shows
        // that the user's endpoint still holds while the model falls back.
        QCOMPARE(m_user.requests()[2].json().value("model").toString(), QStringLiteral("changed-model"));

        // "Use the app's service": everything from the configuration again.
        config().apiEndpointPublisher().accept(m_remote.url().toString());
        // The configuration's address and key switch are put back before clear(), because from
        // then on they decide where the request goes and which key it carries.
        config().isUsingLocalKeyPublisher().accept(false);
        settings().clear();
        QVERIFY(sendOne(client));
        QCOMPARE(m_remote.requestCount(), 2);
        QCOMPARE(m_remote.requests()[1].header("Authorization"), "Bearer " + RemoteKey.toUtf8());
        // Still the three requests from before clear(), so nothing more went to the user's
        // service.
        QCOMPARE(m_user.requestCount(), 3);
    }

    // The app's key goes to the app's service only. A service the user named
    // gets their key, or no Authorization header at all: from a generation
    // and from the service screen's model list alike.
    void appKeyStaysWithTheAppService_data()
    {
        QTest::addColumn<bool>("ownEndpoint");
        QTest::addColumn<QString>("ownKey");
        QTest::addColumn<bool>("localKey");
        QTest::addColumn<QByteArray>("expected"); // empty: no header

        const QByteArray remote = "Bearer " + RemoteKey.toUtf8();
        const QByteArray user = "Bearer " + UserKey.toUtf8();
        QTest::newRow("app's service") << false << QString() << false << remote;
        // A key needs an address of its own: typed without one, it is not kept.
        QTest::newRow("app's service, own key") << false << UserKey << false << remote;
        QTest::newRow("own service, own key") << true << UserKey << false << user;
        QTest::newRow("own service, no key") << true << QString() << false << QByteArray();
        QTest::newRow("own service, no key, deployment key on") << true << QString() << true << QByteArray();
    }

    void appKeyStaysWithTheAppService()
    {
        QFETCH(bool, ownEndpoint);
        QFETCH(QString, ownKey);
        QFETCH(bool, localKey);
        QFETCH(QByteArray, expected);
        if (ownEndpoint)
            QVERIFY(settings().setEndpoint(m_user.url().toString()));
        // Set after the endpoint, since a key is kept for an address. In the row with a key but no
        // endpoint, this call must leave nothing behind that a request could carry.
        settings().setKey(ownKey);
        config().isUsingLocalKeyPublisher().accept(localKey);
        // The target should get both requests, and the other server none.
        LocalChatServer &target = ownEndpoint ? m_user : m_remote;
        LocalChatServer &other = ownEndpoint ? m_remote : m_user;

        QVERIFY(sendOne(m_app->services->apiClient()));
        CaptionServiceViewController screen(*m_app->services);
        // Queued once the chat request has completed; queued earlier, it would have answered that
        // request instead of the model list.
        target.enqueue(ChatReply::raw(200, "{\"object\":\"list\",\"data\":[{\"id\":\"m\"}]}", "application/json"));
        screen.loadModels();
        // This waits for the answer only because loadModels() raises the flag before it returns.
        QTRY_VERIFY(!screen.loadingModels());

        // One chat request and one request for the model list.
        QCOMPARE(target.requestCount(), 2);
        QCOMPARE(other.requestCount(), 0);
        for (const RecordedChatRequest &sent : target.requests()) {
            // Counting tells a missing header from an empty one and also catches a header sent
            // twice, which comparing its value would not.
            QCOMPARE(sent.headerCount("Authorization"), expected.isEmpty() ? 0 : 1);
            if (!expected.isEmpty())
                QCOMPARE(sent.header("Authorization"), expected);
            if (ownEndpoint) {
                // The app's key must not reach the user's service under another header name
                // either, so the search covers every header, not just Authorization.
                for (const auto &header : sent.headers)
                    QVERIFY2(!header.second.contains(RemoteKey.toUtf8()), header.first.constData());
            }
        }
    }

    void connectionTest()
    {
        ServiceProbe &probe = m_app->services->serviceProbe();
        // Short, so that the stalled reply further down ends the test soon, yet long enough for
        // the loopback answers before it.
        probe.setTimeout(1500);
        const QString endpoint = m_user.url().toString();

        m_user.enqueue(ChatReply::raw(200, "{\"model\":\"llava:13b\",\"choices\":[{\"message\":{\"content\":\"OK\"}}]}",
                                      "application/json"));
        auto outcome = test(endpoint, UserKey);
        QVERIFY(outcome);
        QVERIFY(outcome->ok);
        // The name comes from the reply, not from the request, which asked for "probe-model".
        QCOMPARE(outcome->model, QStringLiteral("llava:13b"));
        // Only the beginning is compared here, because the time taken follows it and differs from
        // run to run.
        QVERIFY(ServiceProbe::describe(*outcome).startsWith(
            QStringLiteral("Connected: llava:13b answered a request with a photo in ")));
        // One small request, with the key and one small photo: a 64 x 64 JPEG.
        const RecordedChatRequest sent = m_user.requests().constLast();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.header("Authorization"), "Bearer " + UserKey.toUtf8());
        // The message content is a list of two parts, the text first and then the photo.
        const QJsonArray content = sent.json()["messages"][0]["content"].toArray();
        QCOMPARE(content.size(), 2);
        QCOMPARE(content[0]["type"].toString(), QStringLiteral("text"));
        QCOMPARE(content[1]["type"].toString(), QStringLiteral("image_url"));
        const QString url = content[1]["image_url"]["url"].toString();
        QVERIFY(url.startsWith(QStringLiteral("data:image/jpeg;base64,")));
        // The part after the prefix is decoded as a real JPEG, so a damaged or mislabelled picture
        // fails here and not just a wrong size.
        const QImage photo = QImage::fromData(
            QByteArray::fromBase64(url.mid(int(qstrlen("data:image/jpeg;base64,"))).toLatin1()), "JPEG");
        QCOMPARE(photo.size(), QSize(64, 64));
        // The limit covers the whole request body, base64 text included, and so keeps the test
        // cheap on a slow or metered service.
        QVERIFY(sent.body.size() < 8000);
        // It was asked to stream and answered whole: that is what the user reads.
        QVERIFY(!outcome->streams);
        QVERIFY(ServiceProbe::describe(*outcome).endsWith(QStringLiteral(
            "; it sends whole replies (no streaming), so captions show when all are written")));
        QCOMPARE(sent.json()[QStringLiteral("stream")], QJsonValue(true));

        // A service that streams: its events read, the answer says so.
        ChatReply streamed = ChatReply::stream({ChatReply::chunkEvent(QStringLiteral("OK"), QStringLiteral("stop")),
                                                "data: [DONE]\n\n"});
        m_user.enqueue(streamed);
        outcome = test(endpoint, UserKey);
        QVERIFY(outcome && outcome->ok);
        QVERIFY(outcome->streams);
        // Again not the "probe-model" that was asked for: the name in the outcome is the answering
        // side's when the reply is streamed, too.
        QCOMPARE(outcome->model, QStringLiteral("local-model"));
        QVERIFY2(ServiceProbe::describe(*outcome).endsWith(
                     QStringLiteral("; it streams its replies, so captions show as they are written")),
                 qPrintable(ServiceProbe::describe(*outcome)));
        // A streamed error is the service's word, as a whole one is.
        const QByteArray noSuchModel = R"({"error":{"message":"No such model"}})";
        // The status is 200, so the probe has to read the body to see that the request failed.
        m_user.enqueue(ChatReply::raw(200, noSuchModel, "application/json"));
        outcome = test(endpoint, UserKey);
        QVERIFY(outcome && !outcome->ok);
        const QString whole = ServiceProbe::describe(*outcome);
        QVERIFY2(whole.contains(QStringLiteral("No such model")), qPrintable(whole));
        // The same error as a single streamed event. It must give the same sentence as the whole
        // reply, which is why that one was kept for comparison.
        m_user.enqueue(ChatReply::stream({"data: " + noSuchModel + "\n\n"}));
        outcome = test(endpoint, UserKey);
        QVERIFY(outcome && !outcome->ok);
        QCOMPARE(ServiceProbe::describe(*outcome), whole);

        m_user.enqueue(ChatReply::serviceError(401, QStringLiteral("Incorrect API key provided")));
        outcome = test(endpoint, QStringLiteral("wrong"));
        QVERIFY(outcome && !outcome->ok);
        // A refused key gets advice on where to correct it, with the status and the server's own
        // message in brackets.
        QCOMPARE(ServiceProbe::describe(*outcome),
                 QStringLiteral("The service did not accept the key: check the key in Settings → Caption service "
                                "(HTTP 401: Incorrect API key provided)"));

        m_user.enqueue(ChatReply::raw(500, "<html>Internal Server Error</html>", "text/html"));
        outcome = test(endpoint, UserKey);
        QVERIFY(outcome && !outcome->ok);
        // The body is a web page and not a JSON error, so none of it is shown and the status
        // stands alone.
        QCOMPARE(ServiceProbe::describe(*outcome), QStringLiteral("HTTP 500"));

        // Listening and closing again yields a port number that was free a moment ago, so a
        // connection to it is refused at once and does not run into the timeout.
        QTcpServer closed; // a port nobody listens on any more
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Read before close(), since a server that is not listening reports port 0.
        const quint16 port = closed.serverPort();
        closed.close();
        outcome = test(QStringLiteral("http://127.0.0.1:%1/v1/chat/completions").arg(port), UserKey);
        QVERIFY(outcome && !outcome->ok);
        QCOMPARE(ServiceProbe::describe(*outcome), QStringLiteral("Connection refused by 127.0.0.1:%1").arg(port));

        m_user.enqueue(ChatReply::stall());
        QElapsedTimer clock;
        clock.start();
        outcome = test(endpoint, UserKey);
        QVERIFY(outcome && !outcome->ok);
        // The timeout of 1500 ms is told in whole seconds, so 1.5 becomes 2.
        QCOMPARE(ServiceProbe::describe(*outcome), QStringLiteral("No answer within 2 s"));
        // Shows that the probe really waited and did not fail early. The 100 ms below the timeout
        // allow for a timer that fires slightly ahead of time.
        QVERIFY(clock.elapsed() >= 1400);

        // Not counted against the daily allowance.
        QCOMPARE(m_app->store().dailyUsage.get().count, 0);
    }

    // The usual set-up mistakes, caught by the connection test before the
    // first generation, in plain words with the server's own beside them.
    void connectionTestNamesTheMistake_data()
    {
        // A recognised mistake gives advice followed by the server's words in brackets. They are
        // led by the HTTP status, or by "the service said" where the status was 200 and so names
        // no failure.
        QTest::addColumn<ChatReply>("reply");
        QTest::addColumn<QString>("said");
        // The image rows come with status 500, 400 and 200 but expect the same advice, so the
        // mistake has to be recognised by the message and not by the status.
        QTest::newRow("a text-only model (llama.cpp without --mmproj)")
            << ChatReply::serviceError(500, QStringLiteral("image input is not supported - hint: if this is "
                                                           "unexpected, you may need to provide the mmproj"))
            << QStringLiteral("The model does not read images: choose a model that does (a vision model) (HTTP "
                              "500: image input is not supported - hint: if this is unexpected, you may need to "
                              "provide the mmproj)");
        // Here "error" is a plain string, not an object with a "message" field, and both shapes
        // must be read.
        QTest::newRow("a text-only model (LM Studio, an error string)")
            << ChatReply::raw(400, R"({"error":"Model does not support images. Please use a model that does."})",
                              "application/json")
            << QStringLiteral("The model does not read images: choose a model that does (a vision model) (HTTP "
                              "400: Model does not support images. Please use a model that does.)");
        QTest::newRow("a text-only model, the error inside a 200")
            << ChatReply::raw(200, R"({"error":{"message":"This model does not support image input"}})",
                              "application/json")
            << QStringLiteral("The model does not read images: choose a model that does (a vision model) (the "
                              "service said: This model does not support image input)");
        // The advice names the model that was asked for, "probe-model", while the brackets repeat
        // the server's text with its "llava" unchanged.
        QTest::newRow("an unknown model (Ollama)")
            << ChatReply::serviceError(404, QStringLiteral("model \"llava\" not found, try pulling it first"))
            << QStringLiteral("The service does not know the model \"probe-model\": check its name (Load models "
                              "lists the ones it has) (HTTP 404: model \"llava\" not found, try pulling it first)");
        QTest::newRow("a server still loading its model (llama.cpp)")
            << ChatReply::serviceError(503, QStringLiteral("Loading model"))
            << QStringLiteral("The server is still loading its model: try again in a moment (HTTP 503: Loading "
                              "model)");
        // Status 400 also occurs in an image row above, yet it brings no advice here, because the
        // words match no known mistake.
        QTest::newRow("something else: the server's words alone")
            << ChatReply::serviceError(400, QStringLiteral("temperature must be positive"))
            << QStringLiteral("HTTP 400: temperature must be positive");
    }

    void connectionTestNamesTheMistake()
    {
        QFETCH(ChatReply, reply);
        QFETCH(QString, said);
        m_user.enqueue(reply);
        const auto outcome = test(m_user.url().toString(), UserKey);
        QVERIFY(outcome && !outcome->ok);
        QCOMPARE(ServiceProbe::describe(*outcome), said);
        // This holds for the 503 row as well: its advice is to try again, but that is left to the
        // user.
        QCOMPARE(m_user.requestCount(), 1); // the test is never tried again
    }

    void modelList()
    {
        // The ending "chat/completions" is replaced by "models", and the "v1" before it stays.
        QCOMPARE(ServiceProbe::modelsUrl(QStringLiteral("http://127.0.0.1:8080/v1/chat/completions")),
                 QUrl(QStringLiteral("http://127.0.0.1:8080/v1/models")));
        // The prefix "/openai" is kept, while the query "?x=1" is dropped.
        QCOMPARE(ServiceProbe::modelsUrl(QStringLiteral("https://h.example/openai/v1/chat/completions?x=1")),
                 QUrl(QStringLiteral("https://h.example/openai/v1/models")));
        // A path without "v1" gets one: "/api/chat/completions" becomes "/api/v1/models".
        QCOMPARE(ServiceProbe::modelsUrl(QStringLiteral("https://h.example/api/chat/completions")),
                 QUrl(QStringLiteral("https://h.example/api/v1/models")));

        CaptionServiceViewController screen(*m_app->services);
        // The fields are edited but not committed by the test, so loadModels() has to work with
        // what has been typed.
        screen.endpointEdited(m_user.url().toString());
        screen.keyEdited(UserKey);
        m_user.enqueue(ChatReply::raw(200, "{\"object\":\"list\",\"data\":[{\"id\":\"qwen2-vl\"},{\"id\":\"llava:13b\"}]}",
                                      "application/json"));
        screen.loadModels();
        QTRY_VERIFY(!screen.loadingModels());
        // The server named "qwen2-vl" first, so the screen's list is sorted and does not follow
        // the order of the reply.
        QCOMPARE(screen.models(), (QStringList{QStringLiteral("llava:13b"), QStringLiteral("qwen2-vl")}));
        QCOMPARE(m_user.requests().constLast().method, QByteArray("GET"));
        QCOMPARE(m_user.requests().constLast().target, QByteArray("/v1/models"));
        screen.pickModel(QStringLiteral("qwen2-vl"));
        QCOMPARE(settings().model(), QStringLiteral("qwen2-vl"));

        // A server without the list leaves the field free.
        m_user.enqueue(ChatReply::raw(404, "404 page not found", "text/plain"));
        screen.loadModels();
        QTRY_VERIFY(!screen.loadingModels());
        // The list from the first load must not stay on show after a failed one, but the model
        // already picked from it remains set.
        QVERIFY(screen.models().isEmpty());
        QCOMPARE(screen.modelsMessage(), QStringLiteral("No model list: HTTP 404"));
        QCOMPARE(settings().model(), QStringLiteral("qwen2-vl"));
    }

    // The screen refuses what is not an endpoint, warns about plain http, and
    // shows the test's outcome; "Use the app's service" clears everything.
    void screenFlow()
    {
        CaptionServiceViewController screen(*m_app->services);
        // The error appears while editing, before a commit. The commit is then refused and leaves
        // the stored endpoint empty.
        screen.endpointEdited(QStringLiteral("api.example.com"));
        QVERIFY(!screen.endpointError().isEmpty());
        QVERIFY(!screen.commitEndpoint());
        QCOMPARE(settings().endpoint(), QString());

        // This address is typed but not committed or tested, so the warning has to come from the
        // text alone.
        screen.endpointEdited(QStringLiteral("http://10.0.0.5:8000/v1/chat/completions"));
        QVERIFY(screen.endpointError().isEmpty());
        QVERIFY(screen.insecureWarning());

        screen.endpointEdited(m_user.url().toString());
        QVERIFY(!screen.insecureWarning());
        screen.keyEdited(UserKey);
        m_user.enqueue(ChatReply::serviceError(401, QStringLiteral("Invalid token")));
        screen.testConnection();
        // The state changes before testConnection() returns. The next line can therefore wait for
        // the failure without mistaking an earlier state for the result.
        QCOMPARE(screen.testState(), int(CaptionServiceViewController::Testing));
        QTRY_COMPARE(screen.testState(), int(CaptionServiceViewController::Failed));
        QCOMPARE(screen.testResult(),
                 QStringLiteral("The service did not accept the key: check the key in Settings → Caption service "
                                "(HTTP 401: Invalid token)"));
        QCOMPARE(settings().endpoint(), m_user.url().toString()); // committed by the test
        QCOMPARE(settings().key(), UserKey);
        QCOMPARE(screen.serviceNote(),
                 QStringLiteral("Captions are written by your own service: no daily limit, no network time needed."));

        // No reply is queued this time, so the test server's default answer is what the probe
        // takes as a success.
        screen.testConnection();
        QTRY_COMPARE(screen.testState(), int(CaptionServiceViewController::Succeeded));
        // The user has set no model here, so the probe asks for the configuration's, as a
        // generation would.
        QCOMPARE(m_user.requests().constLast().json().value("model").toString(), QStringLiteral("remote-model"));

        screen.useAppService();
        QCOMPARE(screen.endpoint(), QString());
        QCOMPARE(screen.key(), QString());
        // The earlier success was for the user's service and says nothing about the app's, so the
        // result is withdrawn along with the values.
        QCOMPARE(screen.testState(), int(CaptionServiceViewController::NotTested));
        QCOMPARE(settings().endpoint(), QString());
        QCOMPARE(settings().key(), QString());
        QCOMPARE(screen.serviceNote(), QStringLiteral("Captions are written by the app's service."));
    }

    // No keyring: the key is in a file only its owner reads; never in the
    // settings file, never on the console; a new run reads it back.
    void keyWithoutAKeyring()
    {
        // Created before the key is set, so the console is watched while the key is stored and
        // while a request carries it.
        ConsoleSpy console;
        settings().setEndpoint(m_user.url().toString());
        bool stored = false;
        // The key is written asynchronously and the callback reports the end. The place and the
        // file can be checked only after that.
        settings().setKey(UserKey, [&stored](bool ok, const QString &) { stored = ok; });
        QTRY_VERIFY(stored);
        QCOMPARE(settings().keyPlace(), CaptionServiceSettings::KeyPlace::File);
        const QString path = m_app->dir.filePath(QStringLiteral("data/secrets/") + ServiceKeyStorage::KeyName);
        QCOMPARE(fileText(path), UserKey.toUtf8());
        // Qt reports the owner's rights in two sets of bits, Owner (0x7000) and User (0x0700). The
        // mask leaves out the first, so the result can equal the two User flags exactly.
        QCOMPARE(QFileInfo(path).permissions() & 0x0777 /* owner, group, other bits */,
                 QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        // The folder is closed to other users too: they can neither list it nor enter it.
        QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);

        // A request is sent before the two searches below, so they also cover what sending with
        // the key might write.
        QVERIFY(sendOne(m_app->services->apiClient()));
        QVERIFY(!fileText(m_app->settingsPath()).contains(UserKey.toUtf8()));
        QVERIFY(!console.lines().join('\n').contains(UserKey));

        // Launched again: the home screen's services read no key; the first
        // requests, sent at once, wait for it and carry it.
        m_app->relaunch();
        (void)m_app->services->homeViewModel();
        // Gives a key load that the home screen might have started the chance to run, so that the
        // next check means something.
        QCoreApplication::processEvents();
        QVERIFY(!m_app->services->captionService().isKeyLoaded());
        int finished = 0;
        // Both requests are sent without waiting in between and before the key is loaded, so the
        // second must also wait for the key and not go out without it.
        for (int i = 0; i < 2; ++i)
            m_app->services->apiClient().sendChatRequest(
                {ContentItem::text(QStringLiteral("hi"))},
                [&finished](const std::optional<QString> &, const std::optional<Error> &) { ++finished; });
        QTRY_COMPARE(finished, 2);
        // One request from before the relaunch and two after it, which is why the loop below
        // starts at index 1.
        QCOMPARE(m_user.requestCount(), 3);
        for (int i = 1; i < 3; ++i)
            QCOMPARE(m_user.requests()[i].header("Authorization"), "Bearer " + UserKey.toUtf8());
        QVERIFY(m_app->services->captionService().isKeyLoaded());
        QCOMPARE(m_app->services->captionService().key(), UserKey);
        QCOMPARE(m_app->services->captionService().keyPlace(), CaptionServiceSettings::KeyPlace::File);

        // Cleared: the file goes.
        m_app->services->captionService().setKey(QString());
        // The removal is asynchronous as well, so the check is repeated until the file has gone.
        QTRY_VERIFY(!QFileInfo::exists(path));
    }
};

QTEST_MAIN(TestCaptionService)
#include "tst_captionservice.moc"
