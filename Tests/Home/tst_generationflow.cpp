#include "Bases/NavigationController.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/Generation/APIClient.h"
#include "Services/Image/DecodeBudget.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"
#include "Support/LocalChatServer.h"
#include "Support/ServerReplies.h"
#include "Support/TestApp.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"
#include "Services/History/HistoryEntry.h"
#include "Services/History/HistoryStore.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A generation from the tap to captions or a message, against a loopback
// chat-completion service and a scripted network time.
class TestGenerationFlow : public QObject
{
    Q_OBJECT

    LocalChatServer m_server;
    std::unique_ptr<TestApp> m_app;
    std::unique_ptr<NavigationController> m_nav;
    HomeViewController *m_home = nullptr;
    const qint64 m_now = 1'750'000'000;

    void open(qint64 dailyLimit = 5)
    {
        auto config = TestApp::completeConfig();
        config[QStringLiteral("api_endpoint")] = m_server.url().toString();
        config[QStringLiteral("usage_configs")] = QStringLiteral(R"({"daily_limit":%1})").arg(dailyLimit);
        m_app = std::make_unique<TestApp>(config);
        QVERIFY(m_app->waitForConfig());
        m_app->timeClient().setNow(m_now);
        m_nav = std::make_unique<NavigationController>();
        m_home = new HomeViewController(*m_app->services);
        m_nav->push(m_home, false);
        m_app->scheduler.advance(1000); // past the tap throttle of earlier taps
    }

    void addPhotos(int count)
    {
        const QString path = m_app->dir.filePath(QStringLiteral("p.png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path));
        for (int i = 0; i < count; ++i) {
            m_app->platform.photoAnswers.push_back(QStringList{path});
            m_home->addPhotoView().itemSelected(m_home->addPhotoView().photoCount());
            QTRY_COMPARE(m_home->addPhotoView().photoCount(), i + 1);
        }
    }

    // The app's service streaming its replies, one photo in the strip.
    void openStreaming()
    {
        open();
        m_app->services->remoteConfig().streamRepliesPublisher().accept(true);
        addPhotos(1);
    }

    // Taps and waits for the flow to settle back on the form.
    void generate()
    {
        m_home->generateTapped();
        m_app->scheduler.advance(300);
        QTRY_VERIFY(!m_home->loading() && !m_home->generating() && m_home->generateTouchesEnabled());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.reset(); }
    void cleanup()
    {
        m_nav.reset();
        m_app.reset();
    }

    void inputChecks_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("alert"); // empty: the check passes and a request is sent
        const QString tooLong = QStringLiteral("Shorten your text to under 280 characters and try again.");
        QTest::newRow("no photo and a long text: the photo alert only")
            << 0 << QString(300, QLatin1Char('x'))
            << "Please choose a photo, so let we know what to suggest captions for.";
        QTest::newRow("280 characters pass") << 1 << QString(280, QLatin1Char('x')) << "";
        QTest::newRow("281 characters fail") << 1 << QString(281, QLatin1Char('x')) << tooLong;
        // A family emoji is seven code points (eleven UTF-16 units) and one character.
        QTest::newRow("an emoji of several code points is one character")
            << 1 << QString(279, QLatin1Char('x')) + QStringLiteral("👨‍👩‍👧‍👦") << "";
        QTest::newRow("a combining accent is part of its letter")
            << 1 << QString(279, QLatin1Char('x')) + QStringLiteral("e\u0301") << "";
    }

    void inputChecks()
    {
        QFETCH(int, photos);
        QFETCH(QString, text);
        QFETCH(QString, alert);
        open();
        addPhotos(photos);
        m_home->setContextText(text);
        ConsoleSpy console;
        generate();
        if (alert.isEmpty()) {
            QTRY_COMPARE(m_server.requestCount(), 1);
            QVERIFY(m_app->platform.alerts.isEmpty());
        } else {
            QCOMPARE(m_app->platform.alerts.size(), 1);
            QCOMPARE(m_app->platform.alerts[0], (Alert{QStringLiteral("Notification"), alert, QStringLiteral("Yes"),
                                                       Alert::ButtonStyle::Default}));
            QTest::qWait(20);
            QCOMPARE(m_server.requestCount(), 0);
            QCOMPARE(m_app->time->fetches, 1); // only the appearance asked for the time
        }
        QVERIFY(console.lines().contains(QStringLiteral("===> touch gen button")));
    }

    void emptyTextPassesWithLimitZero()
    {
        open();
        m_app->services->remoteConfig().limitConfigPublisher().accept(LimitConfigModel{0, 5, 1568, 1568});
        addPhotos(1);
        generate();
        QTRY_COMPARE(m_server.requestCount(), 1);
    }

    void successShowsCaptionsCountsAndSendsEverything()
    {
        open();
        addPhotos(3);
        m_home->setContextText(QStringLiteral("first date anniversary in London"));
        m_server.enqueue(ChatReply::captions({"One", "Two", "Three"}));
        ConsoleSpy console;
        // Every state the flow passes through: a loopback service may answer
        // before a poll could see the request running, so the states are
        // recorded as they change rather than sampled.
        struct Seen { bool generating = false; bool loadingWhileGenerating = false; };
        auto seen = std::make_shared<Seen>();
        connect(m_home, &HomeViewController::flowChanged, m_home, [home = m_home, seen] {
            if (home->generating()) {
                seen->generating = true;
                seen->loadingWhileGenerating |= home->loading();
            }
        });
        m_home->generateTapped();
        // The check: spinner on, button blocked; "===> touch gen button" before the time answers.
        QVERIFY(m_home->loading());
        QVERIFY(!m_home->generateTouchesEnabled());
        QCOMPARE(console.lines().last(), QStringLiteral("===> touch gen button"));
        QTRY_VERIFY(m_home->resultsVisible());
        QVERIFY(seen->generating);               // the request ran…
        QVERIFY(!seen->loadingWhileGenerating); // …after the check's spinner went
        QVERIFY(!m_home->generating());

        QCOMPARE(m_home->resultView().captions(), (QStringList{"One", "Two", "Three"}));
        QCOMPARE(m_home->resultView().currentPage(), 0);
        QCOMPARE(m_app->store().dailyUsage.get(), (DailyUsageModel{m_now, 1}));
        QCOMPARE(m_app->services->modelManager().usageLeftPublisher().value(), 4);
        QCOMPARE(console.linesStartingWith(QStringLiteral("responseData ")).size(), 1);
        QCOMPARE(console.linesStartingWith(QStringLiteral("User Prompt ====> ")).size(), 1);
        QVERIFY(console.linesStartingWith(QStringLiteral("User Prompt ====> ")).first().contains(
            QStringLiteral("first date anniversary in London")));
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, 4); // seeded 5, one success counted

        const QJsonObject body = m_server.requests().first().json();
        const QJsonArray content = body[QStringLiteral("messages")].toArray()[1].toObject()[QStringLiteral("content")].toArray();
        QCOMPARE(content.size(), 4); // the prompt, then the three photos in strip order
        QCOMPARE(content[0].toObject()[QStringLiteral("type")].toString(), QStringLiteral("text"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(content[i + 1].toObject()[QStringLiteral("image_url")].toObject()[QStringLiteral("url")].toString(),
                     m_home->addPhotoView().photos()[i].link.url());
        QVERIFY(m_app->platform.alerts.isEmpty());
    }

    // "Generate Caption" with photos still being prepared keeps the spinner
    // until they are ready and sends them all, in the strip's order; if none
    // of them could be used, it asks for a photo as with an empty strip.
    void aGenerationWaitsForPhotosBeingPrepared()
    {
        open();
        addPhotos(1);
        const QString second = m_app->dir.filePath(QStringLiteral("second.png"));
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        QVERIFY(image.save(second));
        // The decode budget taken elsewhere: the dropped photo waits for it.
        std::optional<DecodeBudget::Reservation> held =
            DecodeBudget::shared().reserve(DecodeBudget::DefaultBytes).reservation;
        m_home->photosDropped({QUrl::fromLocalFile(second)});
        QCOMPARE(m_home->addPhotoView().pendingCount(), 1);
        m_home->generateTapped();
        m_app->scheduler.advance(300);
        QTRY_COMPARE(m_app->time->fetches, 2); // the allowance was checked…
        QTest::qWait(50);
        QVERIFY(m_home->loading()); // …and the spinner waits for the photo
        QCOMPARE(m_server.requestCount(), 0);
        held.reset();
        QTRY_COMPARE(m_server.requestCount(), 1);
        QTRY_VERIFY(!m_home->loading() && !m_home->generating());
        const QJsonArray content = m_server.requests().first().json()[QStringLiteral("messages")].toArray()[1]
                                       .toObject()[QStringLiteral("content")].toArray();
        QCOMPARE(content.size(), 3);
        QCOMPARE(content[2].toObject()[QStringLiteral("image_url")].toObject()[QStringLiteral("url")].toString(),
                 m_home->addPhotoView().photos()[1].link.url());
        QCOMPARE(m_home->addPhotoView().photos()[1].source, second);

        // Only a photo that turns out not to decode (cut short, found out
        // only once it is decoded): no request, the photo alert.
        m_home->addPhotoView().deletePhoto(m_home->addPhotoView().photos()[1].id.toString(QUuid::WithoutBraces));
        m_home->addPhotoView().deletePhoto(m_home->addPhotoView().photos()[0].id.toString(QUuid::WithoutBraces));
        const QString cut = m_app->dir.filePath(QStringLiteral("cut.jpg"));
        QVERIFY(QImage(800, 600, QImage::Format_RGB32).save(cut, "JPEG"));
        QVERIFY(QFile::resize(cut, QFileInfo(cut).size() / 2));
        held = DecodeBudget::shared().reserve(DecodeBudget::DefaultBytes).reservation;
        m_home->photosDropped({QUrl::fromLocalFile(cut)});
        QCOMPARE(m_home->addPhotoView().pendingCount(), 1);
        m_app->scheduler.advance(1000);
        m_home->generateTapped();
        m_app->scheduler.advance(300);
        QTRY_COMPARE(m_app->time->fetches, 3);
        QTest::qWait(50);
        QVERIFY(m_app->platform.alerts.isEmpty());
        held.reset();
        QTRY_COMPARE(m_app->platform.alerts.size(), 1);
        QTRY_VERIFY(!m_home->loading());
        QCOMPARE(m_app->platform.alerts[0].message,
                 QStringLiteral("Please choose a photo, so let we know what to suggest captions for."));
        QCOMPARE(m_server.requestCount(), 1);
    }

    void failures_data()
    {
        QTest::addColumn<ChatReply>("reply");
        QTest::addColumn<QString>("message"); // empty: the decoding error's own text
        QTest::addColumn<qint64>("counted");
        QTest::newRow("HTTP 500 with an error document") << ChatReply::serviceError(500, QStringLiteral("boom"))
                                                         << "error generate " << qint64(0);
        QTest::newRow("no choices") << ChatReply::choices({}) << "error generate " << qint64(0);
        QTest::newRow("prose instead of JSON captions")
            << ChatReply::choices({QStringLiteral("Here are some captions for you!")}) << "" << qint64(0);
    }

    void failures()
    {
        QFETCH(ChatReply, reply);
        QFETCH(QString, message);
        QFETCH(qint64, counted);
        open();
        addPhotos(1);
        m_home->setContextText(QStringLiteral("keep me"));
        m_server.enqueue(reply);
        generate();
        QTRY_COMPARE(m_app->platform.alerts.size(), 1);
        const Alert alert = m_app->platform.alerts.first();
        QCOMPARE(alert.title, QStringLiteral("Notification"));
        QCOMPARE(alert.buttonStyle, Alert::ButtonStyle::Default);
        if (message.isEmpty())
            QVERIFY(!alert.message.isEmpty() && alert.message != QStringLiteral("error generate "));
        else
            QCOMPARE(alert.message, message);
        QCOMPARE(m_app->store().dailyUsage.get().count, counted);
        QVERIFY(!m_home->resultsVisible());
        QCOMPARE(m_home->contextText(), QStringLiteral("keep me"));
        QCOMPARE(m_home->addPhotoView().photoCount(), 1);
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, 5); // failures never count
    }

    // Each reply shape of real servers, as the home screen shows it: the
    // captions, or an alert with the words of the failure. The app's own
    // service fails with its one "error generate " message; a service the
    // user set (asked to stream: these servers answer whole) says what went
    // wrong, and nothing of it is counted. Streamed by the app's service, the
    // same, except that a caption whole before a cut stays, with the reason.
    void repliesOfRealServers_data() { addServerReplyRows(serverReplyCases(), true, streamedServerReplyCases()); }

    void repliesOfRealServers()
    {
        QFETCH(ServerReplyCase, shape);
        QFETCH(bool, own);
        QFETCH(bool, streamed);
        open();
        if (own)
            QVERIFY(m_app->services->captionService().setEndpoint(m_server.url().toString()));
        m_app->services->remoteConfig().streamRepliesPublisher().accept(streamed);
        addPhotos(1);
        m_server.enqueue(shape.reply);
        ConsoleSpy quiet;
        generate();
        QTRY_COMPARE(m_server.requestCount(), 1);
        QCOMPARE(m_server.requests().first().json()[QStringLiteral("stream")].toBool(), own || streamed);
        const bool partial = shape.counted() && shape.exitCode != 0;
        if (shape.counted()) {
            QTRY_VERIFY(m_home->resultsVisible());
            QCOMPARE(m_home->resultView().captions(), shape.captions);
            QVERIFY(!m_home->resultView().writing());
        } else {
            QVERIFY(!m_home->resultsVisible()); // no empty results page
        }
        if (shape.counted() && !partial) {
            QVERIFY(m_app->platform.alerts.isEmpty());
        } else {
            QTRY_COMPARE(m_app->platform.alerts.size(), 1);
            QCOMPARE(m_app->platform.alerts[0].message,
                     shape.exitCode == 3 && !own && !partial ? QStringLiteral("error generate ") : shape.message);
        }
        QCOMPARE(m_app->store().dailyUsage.get().count, shape.counted() && !own ? 1 : 0);
        // A review card follows captions, not a reply that stopped short.
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, shape.counted() && !partial ? 4 : 5);
    }

    // The user's own service on a machine without network time, the day's
    // allowance used up: captions all the same, nothing counted, no time asked.
    void ownServiceNeedsNoAllowanceAndNoNetworkTime()
    {
        open(2);
        m_app->time->setOffline();
        m_app->store().dailyUsage.set(DailyUsageModel{m_now - 60, 2});
        m_app->services->modelManager().updateUsageLeft();
        QVERIFY(m_app->services->captionService().setEndpoint(m_server.url().toString()));
        const int fetches = m_app->time->fetches;
        addPhotos(1);
        ConsoleSpy quiet;
        for (int i = 0; i < 3; ++i) {
            m_server.enqueue(ChatReply::captions({QStringLiteral("Offline %1").arg(i)}));
            generate();
            QTRY_VERIFY(m_home->resultsVisible());
            QCOMPARE(m_home->resultView().captions(), QStringList{QStringLiteral("Offline %1").arg(i)});
            m_home->closeResultsTapped();
            m_app->scheduler.advance(1000);
            QTRY_VERIFY(!m_home->resultsVisible());
        }
        QVERIFY(m_app->platform.alerts.isEmpty());
        QCOMPARE(m_app->time->fetches, fetches);
        QCOMPARE(m_app->store().dailyUsage.get(), (DailyUsageModel{m_now - 60, 2}));
    }

    // A busy service on the home screen: the wait counts down under the
    // button's spinner, and Cancel ends it without a message or a count.
    void busyServiceCountsDownAndCanBeCancelled()
    {
        open();
        addPhotos(1);
        ChatReply busy = ChatReply::serviceError(429, QStringLiteral("Rate limit reached"));
        busy.extraHeaders.append({QByteArray("Retry-After"), QByteArray("3")});
        m_server.enqueue(busy);
        m_home->generateTapped();
        m_app->scheduler.advance(300);
        QTRY_COMPARE(m_home->busyMessage(), QStringLiteral("The service is busy — trying again in 3 s"));
        QVERIFY(m_home->generating());
        m_app->scheduler.advance(1000);
        QCOMPARE(m_home->busyMessage(), QStringLiteral("The service is busy — trying again in 2 s"));
        m_home->cancelGenerationTapped();
        QTRY_VERIFY(!m_home->generating());
        QCOMPARE(m_home->busyMessage(), QString());
        m_app->scheduler.advance(5000);
        QTest::qWait(50);
        QCOMPARE(m_server.requestCount(), 1); // no try after the cancel
        QVERIFY(m_app->platform.alerts.isEmpty());
        QVERIFY(!m_home->resultsVisible());
        QCOMPARE(m_app->store().dailyUsage.get().count, 0);
    }

    void busyServiceThenCaptions()
    {
        open();
        addPhotos(1);
        ChatReply busy = ChatReply::serviceError(503, QStringLiteral("Loading model"));
        m_server.enqueue(busy);
        m_server.enqueue(ChatReply::captions({QStringLiteral("Loaded")}));
        m_home->generateTapped();
        m_app->scheduler.advance(300);
        QTRY_COMPARE(m_home->busyMessage(), QStringLiteral("The service is busy — trying again in 1 s"));
        m_app->scheduler.advance(1000);
        QTRY_VERIFY(m_home->resultsVisible());
        QCOMPARE(m_home->busyMessage(), QString());
        QCOMPARE(m_home->resultView().captions(), QStringList{QStringLiteral("Loaded")});
        QCOMPARE(m_server.requestCount(), 2);
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
    }

    // The results open with the first caption and grow as the others are
    // written: the page in sight, a copy and an edit made meanwhile stay, and
    // reach the history with the whole reply.
    void streamedCaptionsOpenTheResultsAndGrow()
    {
        openStreaming();
        const QStringList five{"One", "Two", "Three", "Four", "Five"};
        // The photo's description after the captions: it is read with the reply's end.
        QString payload = ChatReply::captionPayload(five);
        payload.insert(payload.size() - 1, QStringLiteral(R"(,"alt":["A teal square"])"));
        ChatReply reply = ChatReply::stream(ChatReply::contentEvents(payload, 4));
        reply.pieces[13].delayMs = 800; // "One" and "Two" are whole after 13 events
        m_server.enqueue(reply);
        ConsoleSpy quiet;
        m_home->generateTapped();
        m_app->scheduler.advance(300);
        GenerateResultView &results = m_home->resultView();
        QTRY_VERIFY(m_home->resultsVisible());
        QTRY_COMPARE(results.captions(), (QStringList{"One", "Two"}));
        QVERIFY(m_home->generating());
        QVERIFY(results.writing());
        QVERIFY(!results.altTextAsked());
        QCOMPARE(results.pageCounter(), QStringLiteral("1 of 2…"));
        QVERIFY(results.nextEnabled());
        QSignalSpy resets(&results.pages(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&results.pages(), &QAbstractItemModel::rowsInserted);

        m_home->copyCaption(0); // a whole page copies at once
        QCOMPARE(m_app->platform.clipboardText(), QStringLiteral("One"));
        results.nextTapped();
        QCOMPARE(results.pageCounter(), QStringLiteral("2 of 2…"));
        results.setEditedText(1, QStringLiteral("Two, edited"));
        results.finishEditing(1);

        QTRY_VERIFY_WITH_TIMEOUT(!m_home->generating(), 5000);
        QCOMPARE(results.captions(), five);
        QCOMPARE(results.currentPage(), 1); // where the user was
        QCOMPARE(results.shownCaptionAt(1), QStringLiteral("Two, edited"));
        QCOMPARE(results.pages().rowCount(), 5);
        QCOMPARE(resets.size(), 0); // pages were added, none made again
        QVERIFY(!inserted.isEmpty());
        QVERIFY(!results.writing());
        QCOMPARE(results.pageCounter(), QString());
        QVERIFY(results.altTextAsked());
        QCOMPARE(results.shownAltTexts(), QStringList{QStringLiteral("A teal square")});
        QCOMPARE(results.photoSources().size(), 1);
        QCOMPARE(results.fittedForNames(), QStringList(5, QString())); // one per page, added ones too
        results.setEditedText(4, QStringLiteral("Five, edited")); // a page that was added takes edits
        results.revert(4);
        QCOMPARE(results.shownCaptionAt(4), QStringLiteral("Five"));
        QVERIFY(m_app->platform.alerts.isEmpty());
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, 4);

        HistoryStore &history = m_app->services->history();
        QCOMPARE(history.count(), 1);
        const HistoryEntry saved = *history.entry(history.page(QString(), 1, 0).first().id);
        QCOMPARE(saved.captions.size(), 5);
        QVERIFY(saved.captions[0].copied);
        QCOMPARE(saved.captions[1].shown(), QStringLiteral("Two, edited"));
        QVERIFY(saved.altTextAsked);
        QCOMPARE(saved.photos[0].altText, QStringLiteral("A teal square"));
    }

    // Cut after two captions: the two stay on screen, the reason is told, the
    // generation is counted and saved with them.
    void streamCutShortKeepsWhatArrived()
    {
        openStreaming();
        ChatReply reply = ChatReply::stream(
            ChatReply::contentEvents(ChatReply::captionPayload({"One", "Two", "Three"}), 4).mid(0, 13));
        reply.streamEnd = ChatReply::StreamEnd::Close;
        m_server.enqueue(reply);
        ConsoleSpy quiet;
        generate();
        QVERIFY(m_home->resultsVisible());
        QCOMPARE(m_home->resultView().captions(), (QStringList{"One", "Two"}));
        QTRY_COMPARE(m_app->platform.alerts.size(), 1);
        QVERIFY2(m_app->platform.alerts[0].message.startsWith(QLatin1String("The reply stopped after 2 captions: ")),
                 qPrintable(m_app->platform.alerts[0].message));
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, 5); // no review card after a failure
        HistoryStore &history = m_app->services->history();
        QCOMPARE(history.entry(history.page(QString(), 1, 0).first().id)->captions.size(), 2);
    }

    // Close, Escape and Regenerate stop a reply still being written: the
    // request is aborted, what arrived is counted and saved, nothing is said;
    // Regenerate then writes new captions in their place.
    void stoppingAReplyBeingWritten_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << "close";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Regenerate") << "regenerate";
    }

    void stoppingAReplyBeingWritten()
    {
        QFETCH(QString, how);
        openStreaming();
        ChatReply reply = ChatReply::stream(
            ChatReply::contentEvents(ChatReply::captionPayload({"One", "Two", "Three"}), 4).mid(0, 13));
        reply.streamEnd = ChatReply::StreamEnd::Stall;
        m_server.enqueue(reply);
        m_server.enqueue(ChatReply::streamedCaptions({"Fresh"}));
        ConsoleSpy quiet;
        m_home->generateTapped();
        m_app->scheduler.advance(300);
        QTRY_COMPARE(m_home->resultView().captions(), (QStringList{"One", "Two"}));
        QCOMPARE(m_server.openConnectionCount(), 1);

        m_app->scheduler.advance(1000); // past the throttles
        if (how == QLatin1String("close"))
            m_home->closeResultsTapped();
        else if (how == QLatin1String("escape"))
            m_home->escapePressed();
        else
            m_home->regenerateTapped();

        HistoryStore &history = m_app->services->history();
        QTRY_COMPARE(history.count(), 1);
        QCOMPARE(history.entry(history.page(QString(), 1, 0).first().id)->captions.size(), 2);
        if (how == QLatin1String("regenerate")) {
            m_app->scheduler.advance(300);
            QTRY_COMPARE(m_home->resultView().captions(), QStringList{"Fresh"});
            QTRY_VERIFY(!m_home->generating());
            QVERIFY(m_home->resultsVisible());
            QCOMPARE(m_server.requestCount(), 2);
            QCOMPARE(history.count(), 2);
            QCOMPARE(m_app->store().dailyUsage.get().count, 2);
        } else {
            QTRY_VERIFY(!m_home->generating());
            QVERIFY(!m_home->resultsVisible());
            QCOMPARE(m_server.requestCount(), 1);
            QCOMPARE(m_app->store().dailyUsage.get().count, 1);
        }
        QTRY_COMPARE(m_server.openConnectionCount(), how == QLatin1String("regenerate") ? 1 : 0);
        QVERIFY(m_app->platform.alerts.isEmpty());
    }

    void dropAndPasteWaitWhileAGenerationRuns()
    {
        open();
        addPhotos(1);
        const QString other = m_app->dir.filePath(QStringLiteral("other.png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        QVERIFY(image.save(other));
        m_app->platform.pasteboardPhotos = {ReceivedFile{other, nullptr}};
        const auto dropAndPaste = [this, other] {
            m_home->photosDropped({QUrl::fromLocalFile(other)});
            m_home->pasteRequested();
        };
        // The service holds its answer, so the request is surely still running
        // when the test looks (a quick answer could end it between two polls).
        m_server.enqueue(ChatReply::stall());
        m_app->services->apiClient().setTransferTimeout(1000);
        m_home->generateTapped();
        QVERIFY(m_home->loading()); // the check
        dropAndPaste();
        QCOMPARE(m_home->addPhotoView().tileCount(), 1);
        QTRY_VERIFY(m_home->generating()); // the request
        dropAndPaste();
        QCOMPARE(m_home->addPhotoView().tileCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_home->generating(), 10000); // given up on the stalled service
        dropAndPaste(); // afterwards both act again
        QTRY_COMPARE(m_home->addPhotoView().photoCount(), 3);
    }

    void noNetworkTimeGoesBackQuietly()
    {
        open();
        addPhotos(1);
        m_app->time->setOffline();
        ConsoleSpy console;
        generate();
        QTest::qWait(20);
        QCOMPARE(m_server.requestCount(), 0);
        QVERIFY(m_app->platform.alerts.isEmpty());
        QVERIFY(console.linesStartingWith(QStringLiteral("LOG TIME: ERROR: ")).size() == 1);
    }

    void usedUpAllowanceIsRefused()
    {
        open(2);
        m_app->store().dailyUsage.set(DailyUsageModel{m_now - 100, 2});
        m_app->services->modelManager().updateUsageLeft();
        addPhotos(1);
        generate();
        QTRY_COMPARE(m_app->platform.alerts.size(), 1);
        QCOMPARE(m_app->platform.alerts[0],
                 (Alert{QStringLiteral("Notification"), QStringLiteral("Something went wrong, please try later!"),
                        QStringLiteral("Yes"), Alert::ButtonStyle::Cancel}));
        QTest::qWait(20);
        QCOMPARE(m_server.requestCount(), 0);
    }

    void textEditedDuringTheCheckIsSent()
    {
        open();
        addPhotos(1);
        m_home->setContextText(QStringLiteral("short"));
        m_home->generateTapped();
        QVERIFY(m_home->loading());
        // While the spinner turns the user keeps typing, past the limit even.
        m_home->setContextText(QStringLiteral("edited ") + QString(400, QLatin1Char('y')));
        QTRY_COMPARE(m_server.requestCount(), 1);
        const QJsonObject body = m_server.requests().first().json();
        const QString prompt = body[QStringLiteral("messages")].toArray()[1].toObject()[QStringLiteral("content")]
                                   .toArray()[0].toObject()[QStringLiteral("text")].toString();
        QVERIFY(prompt.contains(QStringLiteral("edited yyy")));
        QVERIFY(!prompt.contains(QStringLiteral("short")));
    }

    void threeGenerationsLeaveTwo()
    {
        open(5);
        addPhotos(1);
        for (int i = 0; i < 3; ++i) {
            m_app->scheduler.advance(1000);
            generate();
            QTRY_COMPARE(m_app->store().dailyUsage.get().count, qint64(i + 1));
        }
        QCOMPARE(m_app->services->modelManager().usageLeftPublisher().value(), 2);
        QCOMPARE(m_server.requestCount(), 3);
    }
};

QTEST_MAIN(TestGenerationFlow)
#include "tst_generationflow.moc"
