// A caption service that answers with a redirect: the key and the photos
// never follow it to another origin, from any request that carries them
// (a generation, "Test connection", "Load models"), and the user is told
// where it pointed. A redirect within the service's own origin is followed.

#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/GenerationErrors.h"
#include "Services/Generation/ServiceRequest.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"
#include "Services/Generation/HomeViewModel.h"
#include "Views/Service/CaptionServiceViewController.h"

#include <QImage>
#include <QTest>

namespace {
// Two different keys, so the Authorization header that reaches the first server tells which
// service the request was made for: the one in the user's settings or the one in the configuration
// entries from init().
const QString UserKey = QStringLiteral("sk-user-redirect-51c0de");
const QString ConfigKey = QStringLiteral("sk-config-redirect-9a7f");

// The status is a parameter because HTTP clients treat the codes differently: after 301, 302 or
// 303 a POST commonly becomes a GET without a body, while 307 and 308 repeat the method and the
// body, and with them the photo.
ChatReply redirectTo(int status, const QUrl &target)
{
    ChatReply reply = ChatReply::raw(status, "moved", "text/plain");
    reply.extraHeaders.append({"Location", target.toEncoded()});
    return reply;
}
} // namespace

// Both servers start once and serve the whole run; init() clears them and builds a new app before
// every data row, so the request counts in a test are that row's alone.
class TestRedirects : public QObject
{
    Q_OBJECT

    LocalChatServer m_first;  // the address the user (or the configuration) gave
    LocalChatServer m_second; // where the first one points
    QTemporaryDir m_photos;
    // Filled once in initTestCase(); the generation tests dereference it without a check of their
    // own.
    std::optional<PhotoModel> m_photo;
    std::unique_ptr<TestApp> m_app;

    // Refers into the current m_app, so the reference must not be kept past cleanup().
    CaptionServiceSettings &settings() { return m_app->services->captionService(); }

    // Nothing reached the second server: no key, no photo, not even a connection.
    void verifySecondUntouched()
    {
        // Connections are counted apart from requests, because a client that connects and sends
        // nothing would leave requestCount() at 0. A failing QCOMPARE here returns from this
        // helper, not from the test that called it.
        QCOMPARE(m_second.connectionCount(), 0);
        QCOMPARE(m_second.requestCount(), 0);
    }

    // Shared by the connection and model list tests; the generation test has its own loop because
    // its rows need a second column.
    void addStatuses()
    {
        QTest::addColumn<int>("status");
        for (const int status : {301, 302, 303, 307, 308})
            QTest::addRow("%d", status) << status;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The servers must be up before the first init(), which puts the first one's URL into the
        // configuration.
        QVERIFY(m_first.start());
        QVERIFY(m_second.start());
        QVERIFY(m_photos.isValid());
        const QString path = m_photos.filePath(QStringLiteral("photo.jpg"));
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        QVERIFY(image.save(path, "JPEG", 90));
        m_photo = PhotoPreparation::prepare(path, 1024, 1024);
        // A failure in initTestCase() makes Qt Test skip the test functions, so none of them meets
        // an empty m_photo.
        QVERIFY(m_photo);
    }

    void init()
    {
        m_first.reset();
        m_second.reset();
        auto entries = TestApp::completeConfig();
        // The app's own service points at the first server too, so a test that leaves the settings
        // alone still sends its request there, with ConfigKey.
        entries[QStringLiteral("api_endpoint")] = m_first.url().toString();
        entries[QStringLiteral("api_key")] = ConfigKey;
        m_app = std::make_unique<TestApp>(entries);
        ConsoleSpy quiet;
        // The rows for the app's service take their endpoint and key from this configuration, so
        // it has to be in place before a test starts.
        QVERIFY(m_app->waitForConfig());
    }

    // Qt Test runs this after a failed row as well, so no app outlives its row.
    void cleanup() { m_app.reset(); }

    // Each row holds two URLs and whether they share an origin, that is scheme, host and port
    // together; path and query play no part.
    void origins_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("path differs") << "https://api.example.com/v1/chat" << "https://api.example.com/other?x" << true;
        // 443 is the default port of https, so a URL without a port and one with ":443" name the
        // same origin.
        QTest::newRow("default port spelt out") << "https://api.example.com/v1" << "https://api.example.com:443/v2" << true;
        QTest::newRow("case of host and scheme") << "HTTPS://API.example.com/v1" << "https://api.EXAMPLE.com/v1" << true;
        QTest::newRow("http to https") << "http://api.example.com/v1" << "https://api.example.com/v1" << false;
        QTest::newRow("https to http") << "https://api.example.com/v1" << "http://api.example.com/v1" << false;
        // The first host is a prefix of the second, so a comparison by leading text would wrongly
        // take them for one.
        QTest::newRow("other host") << "https://api.example.com/v1" << "https://api.example.com.evil.test/v1" << false;
        QTest::newRow("other port") << "http://127.0.0.1:8080/v1" << "http://127.0.0.1:8081/v1" << false;
        QTest::newRow("other loopback") << "http://127.0.0.1:8080/v1" << "http://127.0.0.2:8080/v1" << false;
        // Everything before the "@" is user info, which makes evil.test the host of the second
        // URL.
        QTest::newRow("user info does not make a host") << "https://api.example.com/v1"
                                                        << "https://api.example.com@evil.test/v1" << false;
    }

    void origins()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(ServiceRequest::sameOrigin(QUrl(a), QUrl(b)), same);
        // Checked in both directions, so the answer cannot depend on which URL is the service and
        // which the target.
        QCOMPARE(ServiceRequest::sameOrigin(QUrl(b), QUrl(a)), same);
    }

    // A generation with a photo, to the user's own service and to the app's.
    void generationDoesNotFollow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ownService");
        // Five statuses for two services make ten rows.
        for (const int status : {301, 302, 303, 307, 308}) {
            QTest::addRow("own service, %d", status) << status << true;
            QTest::addRow("app's service, %d", status) << status << false;
        }
    }

    void generationDoesNotFollow()
    {
        QFETCH(int, status);
        QFETCH(bool, ownService);
        // Without this branch the user's settings stay untouched and the request goes out by the
        // configuration entries.
        if (ownService) {
            QVERIFY(settings().setEndpoint(m_first.url().toString()));
            settings().setKey(UserKey);
        }
        const QUrl target = m_second.url(QStringLiteral("/steal"));
        m_first.enqueue(redirectTo(status, target));

        // Stays empty until the callback runs, which lets the wait below tell "no answer yet" from
        // a failed result. The callback writes to it by reference.
        std::optional<Result<ResponseData>> result;
        m_app->services->homeViewModel().generateCaptions(QStringLiteral("redirect"), {*m_photo},
                                                          [&result](const Result<ResponseData> &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(!result->ok());
        // The alert names where the service pointed, not "error generate ".
        QCOMPARE(result->error().domain, GenerationErrors::redirectDomain());
        // The wording is spelt out here, while the later tests compare with
        // refusedRedirectMessage(); a change of the text has to be made in this place too.
        QCOMPARE(result->error().description,
                 QStringLiteral("The service redirected to %1; enter that address as the endpoint")
                     .arg(target.toString()));

        // Exactly one request: the redirect was neither followed within the first server nor
        // answered with a retry.
        QCOMPARE(m_first.requestCount(), 1);
        QCOMPARE(m_first.requests()[0].header("Authorization"),
                 "Bearer " + (ownService ? UserKey : ConfigKey).toUtf8());
        // Shows that the request did carry the photo; without this the untouched second server
        // would prove nothing about photos.
        QVERIFY(m_first.requests()[0].body.contains("data:image/jpeg;base64,"));
        verifySecondUntouched();
        // A refused redirect must not use up one of the day's generations.
        QCOMPARE(m_app->store().dailyUsage.get().count, 0);
    }

    void connectionTestDoesNotFollow_data() { addStatuses(); }

    void connectionTestDoesNotFollow()
    {
        QFETCH(int, status);
        const QUrl target = m_second.url();
        m_first.enqueue(redirectTo(status, target));
        CaptionServiceViewController screen(*m_app->services);
        // The edits come first, since the test is to use the address and key typed on the screen;
        // nothing is put into the settings here.
        screen.endpointEdited(m_first.url().toString());
        screen.keyEdited(UserKey);
        screen.testConnection();
        QTRY_COMPARE_WITH_TIMEOUT(screen.testState(), int(CaptionServiceViewController::Failed), 10000);
        QCOMPARE(screen.testResult(), ServiceRequest::refusedRedirectMessage(target));
        // The line above compares with the same helper that may have built the text, so this one
        // checks separately that the address is in it.
        QVERIFY(screen.testResult().contains(target.toString()));
        QCOMPARE(m_first.requests().constLast().header("Authorization"), "Bearer " + UserKey.toUtf8());
        verifySecondUntouched();
    }

    void modelListDoesNotFollow_data() { addStatuses(); }

    void modelListDoesNotFollow()
    {
        QFETCH(int, status);
        const QUrl target = m_second.url(QStringLiteral("/v1/models"));
        m_first.enqueue(redirectTo(status, target));
        CaptionServiceViewController screen(*m_app->services);
        screen.endpointEdited(m_first.url().toString());
        screen.keyEdited(UserKey);
        screen.loadModels();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loadingModels(), 10000);
        QVERIFY(screen.models().isEmpty());
        // The screen puts its own prefix before the shared refusal text, so the user reads both
        // what is missing and where the service pointed.
        QCOMPARE(screen.modelsMessage(), QStringLiteral("No model list: ") + ServiceRequest::refusedRedirectMessage(target));
        QCOMPARE(m_first.requests().constLast().header("Authorization"), "Bearer " + UserKey.toUtf8());
        verifySecondUntouched();
    }

    // Within the service's own origin a redirect is followed: a 307 keeps the
    // method, the body and the key, and the captions arrive.
    void sameOriginIsFollowed()
    {
        QVERIFY(settings().setEndpoint(m_first.url().toString()));
        settings().setKey(UserKey);
        // The replies are given out in the order they are queued: the redirect answers the first
        // request, the captions the one to the new path.
        m_first.enqueue(redirectTo(307, m_first.url(QStringLiteral("/v2/chat/completions"))));
        m_first.enqueue(ChatReply::captions({QStringLiteral("Moved, and still here")}));

        std::optional<Result<ResponseData>> result;
        m_app->services->homeViewModel().generateCaptions(QStringLiteral("redirect"), {*m_photo},
                                                          [&result](const Result<ResponseData> &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        // The conditional keeps error() from being read on a successful result.
        QVERIFY2(result->ok(), qPrintable(result->ok() ? QString() : result->error().description));
        QCOMPARE(m_first.requestCount(), 2);
        const RecordedChatRequest followed = m_first.requests()[1];
        QCOMPARE(followed.method, QByteArray("POST"));
        QCOMPARE(followed.target, QByteArray("/v2/chat/completions"));
        QCOMPARE(followed.header("Authorization"), "Bearer " + UserKey.toUtf8());
        // Compared with the whole first body, not searched for a part, so a shortened or rebuilt
        // body would fail.
        QCOMPARE(followed.body, m_first.requests()[0].body);
        verifySecondUntouched();
    }

    // A chain that stays home for one hop and then leaves is stopped at the hop that leaves.
    void chainLeavingLaterIsStopped()
    {
        QVERIFY(settings().setEndpoint(m_first.url().toString()));
        settings().setKey(UserKey);
        const QUrl target = m_second.url(QStringLiteral("/steal"));
        // The origin has to be checked at each hop: "/hop" is on the first server and is followed,
        // and only its answer points to the second one.
        m_first.enqueue(redirectTo(308, m_first.url(QStringLiteral("/hop"))));
        m_first.enqueue(redirectTo(308, target));
        std::optional<Result<ResponseData>> result;
        m_app->services->homeViewModel().generateCaptions(QStringLiteral("redirect"), {*m_photo},
                                                          [&result](const Result<ResponseData> &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(!result->ok());
        QCOMPARE(result->error().description, ServiceRequest::refusedRedirectMessage(target));
        // Two requests, the original and "/hop"; the message above names the target of the second
        // redirect, not "/hop".
        QCOMPARE(m_first.requestCount(), 2);
        verifySecondUntouched();
    }
};

// The class is declared in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestRedirects)
#include "tst_redirects.moc"
