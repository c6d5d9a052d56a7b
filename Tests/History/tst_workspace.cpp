/*
 * Drives the home and history screens through their tap handlers and checks four places against
 * each other: the captions shown, the requests the loopback service received, the usage counters
 * in the settings store, and the saved history. Tests that need the app call open() first, then
 * addPhoto() and a generation, since a generation needs a photo. Replies are queued on m_server
 * before the tap that fetches them. Time moves only when m_app's scheduler is advanced, while
 * network and photo work finishes on the event loop and is awaited with the QTRY macros. cleanup()
 * takes the screens down before the app they refer to.
 */
#include "Bases/NavigationController.h"
#include "Services/History/HistoryStore.h"
#include "Services/Options/ModelManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/LocalChatServer.h"
#include "Support/TestApp.h"
#include "Views/History/HistoryListModel.h"
#include "Views/History/HistoryViewController.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"
#include "Services/Captions/CaptionLength.h"
#include "Services/Captions/NetworkTable.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

// The caption workspace on the home screen and the history screen:
// regenerate, edit before copying, and the saved generations, against a
// loopback chat service and a scripted network time.
class TestWorkspace : public QObject
{
    Q_OBJECT

    LocalChatServer m_server;
    // Made anew by each open(), so settings, history and counters do not carry over from one test
    // to the next.
    std::unique_ptr<TestApp> m_app;
    std::unique_ptr<NavigationController> m_nav;
    // Not deleted by this class: it is pushed onto m_nav and assigned again whenever m_nav is
    // rebuilt. Do not use it between m_nav.reset() and the next assignment.
    HomeViewController *m_home = nullptr;

    // Needs the server running, because its address goes into the configuration. The order
    // matters: configuration loaded, network time set, then the home screen pushed, whose
    // appearance already asks for the time.
    void open(qint64 dailyLimit = 5)
    {
        auto config = TestApp::completeConfig();
        config[QStringLiteral("api_endpoint")] = m_server.url().toString();
        // With the default limit this becomes {"daily_limit":5}; a test of the refused case passes
        // 1 so that one generation uses it up.
        config[QStringLiteral("usage_configs")] = QStringLiteral("{\"daily_limit\":%1}").arg(dailyLimit);
        m_app = std::make_unique<TestApp>(config);
        QVERIFY(m_app->waitForConfig());
        m_app->timeClient().setNow(1'750'000'000);
        m_nav = std::make_unique<NavigationController>();
        m_home = new HomeViewController(*m_app->services);
        m_nav->push(m_home, false);
        // Taps are throttled on the scheduler's time, so without this step a tap right after
        // opening could be swallowed.
        m_app->scheduler.advance(1000);
    }

    // The colour's number goes into the file name and the colour fills the picture, so photos of
    // different colours are different files with different contents. Calling it twice with one
    // colour would write the same file again.
    void addPhoto(Qt::GlobalColor color)
    {
        const QString path = m_app->dir.filePath(QStringLiteral("photo-%1.png").arg(int(color)));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        QVERIFY(image.save(path));
        const int before = m_home->addPhotoView().photoCount();
        // The scripted answer of the photo picker has to be in place before itemSelected() asks
        // for it.
        m_app->platform.photoAnswers.push_back(QStringList{path});
        // The index equal to the photo count is the tile after the last photo, the one that adds:
        // 0 on an empty strip, 1 when there is one photo.
        m_home->addPhotoView().itemSelected(before);
        QTRY_COMPARE(m_home->addPhotoView().photoCount(), before + 1);
    }

    // Generates from the form and waits for the captions.
    void generate(const QStringList &captions)
    {
        m_server.enqueue(ChatReply::captions(captions));
        // Taken before the tap, so the wait below is for one more request, whatever the test has
        // sent already.
        const int requests = m_server.requestCount();
        m_app->scheduler.advance(1000); // past the tap throttle
        m_home->generateTapped();
        // Waiting for the request comes first. In historyScreen() the earlier results are still
        // open at the second call, so the next condition alone could hold before the new
        // generation has begun.
        QTRY_COMPARE(m_server.requestCount(), requests + 1);
        QTRY_VERIFY(m_home->resultsVisible() && !m_home->generating());
        QCOMPARE(m_home->resultView().captions(), captions);
    }

    // Waits only for the flow to settle, whether it succeeded, failed or was refused; two of its
    // three callers expect no new captions. The caller queues the reply beforehand and checks the
    // outcome afterwards.
    void regenerate()
    {
        m_app->scheduler.advance(1000);
        m_home->regenerateTapped();
        QTRY_VERIFY(!m_home->loading() && !m_home->generating());
    }

    // Requests are numbered from 0 in the order received since init(). The user's message is
    // messages[1], and its content holds the prompt text first, then the photos.
    QString promptOf(int request) const
    {
        const QJsonObject body = m_server.requests().at(request).json();
        return body[QStringLiteral("messages")].toArray()[1].toObject()[QStringLiteral("content")].toArray()[0]
            .toObject()[QStringLiteral("text")].toString();
    }

    QStringList photoUrlsOf(int request) const
    {
        const QJsonObject body = m_server.requests().at(request).json();
        const QJsonArray content = body[QStringLiteral("messages")].toArray()[1].toObject()[QStringLiteral("content")].toArray();
        QStringList urls;
        // Starts at 1 to step over the prompt: a content of three items gives two addresses, and
        // one with only the prompt gives an empty list.
        for (int i = 1; i < content.size(); ++i)
            urls << content[i].toObject()[QStringLiteral("image_url")].toObject()[QStringLiteral("url")].toString();
        return urls;
    }

    // Looked up through m_app on each call rather than kept, so it also holds after relaunch().
    HistoryStore &history() { return m_app->services->history(); }

    // Moves past the tap throttle first. Returns null when the tap did not bring the history
    // screen to the top, since the cast then fails.
    HistoryViewController *openHistory()
    {
        m_app->scheduler.advance(1000);
        m_home->historyTapped();
        auto *screen = qobject_cast<HistoryViewController *>(m_nav->topViewController());
        return screen;
    }

private Q_SLOTS:
    // Started once for the whole run; init() clears what it recorded, so request indexes begin at
    // 0 in each test.
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.reset(); }
    void cleanup()
    {
        // The screens were built with a reference to the app's services, so they must go before
        // m_app does.
        m_nav.reset();
        m_app.reset();
    }

    void regenerateRepeatsTheShownGeneration()
    {
        open();
        addPhoto(Qt::darkCyan);
        addPhoto(Qt::darkRed);
        m_home->setContextText(QStringLiteral("market morning"));
        generate({QStringLiteral("One"), QStringLiteral("Two")});
        // Leaves the first page on purpose, so that the page 0 checked after regenerating shows a
        // real return to the start.
        m_home->resultView().nextTapped();
        QCOMPARE(m_home->resultView().currentPage(), 1);

        // Whatever changes behind the results, the shown generation is what repeats.
        m_home->setContextText(QStringLiteral("something else"));
        // Changes the stored tone as well as the form's text, so an equal prompt below proves that
        // neither is read again.
        CaptionOptionModel changed = m_app->store().captionOption.get();
        changed.toneId = QStringLiteral("tone_funny");
        m_app->store().captionOption.set(changed);

        m_server.enqueue(ChatReply::captions({QStringLiteral("Three"), QStringLiteral("Four")}));
        regenerate();
        QCOMPARE(m_server.requestCount(), 2);
        // The whole prompt is compared, so a change in any option that reaches its text would
        // show, not just the context.
        QCOMPARE(promptOf(1), promptOf(0));
        QVERIFY(promptOf(1).contains(QStringLiteral("market morning")));
        QCOMPARE(photoUrlsOf(1), photoUrlsOf(0));
        QCOMPARE(photoUrlsOf(1).size(), 2);
        QCOMPARE(m_home->resultView().captions(), (QStringList{"Three", "Four"}));
        QCOMPARE(m_home->resultView().currentPage(), 0);
        QCOMPARE(m_app->store().dailyUsage.get().count, 2); // counted like any generation
        // The counter starts at 5 and each of the two successes takes one: 5 - 2 = 3.
        QCOMPARE(m_app->store().ratingConfig.get().remainingCount, 3);
        QCOMPARE(history().count(), 2);
        // Entries come newest first, so a page of one holds the generation just made.
        QCOMPARE(history().page(QString(), 1, 0).first().firstCaption, QStringLiteral("Three"));
    }

    void regenerateGoesThroughTheAllowance()
    {
        // A limit of 1 is spent by the first generation, so the regeneration has to be refused
        // before a request goes out.
        open(1);
        addPhoto(Qt::darkCyan);
        generate({QStringLiteral("Only one today")});
        // Queued so that a request slipping past the check would succeed and replace the captions,
        // which the checks below would catch.
        m_server.enqueue(ChatReply::captions({QStringLiteral("never sent")}));
        regenerate();
        QTRY_COMPARE(m_app->platform.alerts.size(), 1);
        QCOMPARE(m_app->platform.alerts[0].message, QStringLiteral("Something went wrong, please try later!"));
        QCOMPARE(m_server.requestCount(), 1);
        QCOMPARE(m_home->resultView().captions(), (QStringList{"Only one today"})); // still shown
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
    }

    void regenerateFailureKeepsTheCaptions()
    {
        open();
        addPhoto(Qt::darkCyan);
        generate({QStringLiteral("Keep me")});
        m_server.enqueue(ChatReply::serviceError(500, QStringLiteral("boom")));
        regenerate();
        QTRY_COMPARE(m_app->platform.alerts.size(), 1);
        // The trailing space is part of the expected message; the comparison is exact.
        QCOMPARE(m_app->platform.alerts[0].message, QStringLiteral("error generate "));
        QVERIFY(m_home->resultsVisible());
        QCOMPARE(m_home->resultView().captions(), (QStringList{"Keep me"}));
        // Still 1 from the first generation: the failed attempt adds neither to the count nor to
        // the history.
        QCOMPARE(m_app->store().dailyUsage.get().count, 1);
        QCOMPARE(history().count(), 1);
    }

    void editCopyAndRevert()
    {
        open();
        addPhoto(Qt::darkCyan);
        generate({QStringLiteral("Golden hour"), QStringLiteral("Blue hour")});
        GenerateResultView &results = m_home->resultView();
        // Kept for the whole test, because later steps check the same saved generation even after
        // others could become the newest.
        const qint64 id = history().page(QString(), 1, 0).first().id;

        // The view keeps two texts for a page: shownCaptions() includes edits, while captions()
        // stays as generated, which is what revert() goes back to.
        results.setEditedText(1, QStringLiteral("Blue hour, by the river"));
        QCOMPARE(results.shownCaptions(), (QStringList{"Golden hour", "Blue hour, by the river"}));
        QCOMPARE(results.editedPages(), (QVariantList{false, true}));
        QCOMPARE(results.captions(), (QStringList{"Golden hour", "Blue hour"})); // the pages stay
        // Ends the edit, which writes it to the history; the copy that follows takes the edited
        // text and marks the saved caption as copied.
        results.finishEditing(1);
        m_home->copyCaption(1);
        QCOMPARE(m_app->platform.clipboardText(), QStringLiteral("Blue hour, by the river"));
        // A copy of the entry as it is now. It does not follow later edits, so it is read again
        // after the reverts.
        HistoryEntry saved = *history().entry(id);
        QCOMPARE(saved.captions[1], (HistoryCaption{QStringLiteral("Blue hour"), QStringLiteral("Blue hour, by the river"), true}));
        QVERIFY(!saved.captions[0].copied);

        // Typing the original back is no edit; an emptied caption is one.
        results.setEditedText(0, QStringLiteral("Golden hour"));
        QCOMPARE(results.editedPages()[0], QVariant(false));
        results.setEditedText(0, QString(QLatin1String("")));
        QCOMPARE(results.editedPages()[0], QVariant(true));
        QCOMPARE(results.shownCaptionAt(0), QString());
        results.finishEditing(0);
        QCOMPARE(history().entry(id)->captions[0].edited, QString(QLatin1String("")));

        // Reverting is saved too, without finishEditing(): the entry read below no longer counts
        // either caption as edited.
        results.revert(1);
        results.revert(0);
        QCOMPARE(results.shownCaptions(), (QStringList{"Golden hour", "Blue hour"}));
        m_home->copyCaption(1);
        QCOMPARE(m_app->platform.clipboardText(), QStringLiteral("Blue hour"));
        saved = *history().entry(id);
        QVERIFY(!saved.captions[0].isEdited());
        QVERIFY(!saved.captions[1].isEdited());

        // An edit still open when the results close, or when new captions
        // replace them, is kept all the same.
        results.setEditedText(0, QStringLiteral("typed, never finished"));
        m_app->scheduler.advance(1000);
        m_home->closeResultsTapped();
        QCOMPARE(history().entry(id)->captions[0].edited, QStringLiteral("typed, never finished"));

        // New captions start without edits.
        results.setEditedText(0, QStringLiteral("draft"));
        generate({QStringLiteral("Fresh")});
        QCOMPARE(results.shownCaptions(), (QStringList{"Fresh"}));
    }

    void historyScreen()
    {
        open();
        addPhoto(Qt::darkCyan);
        m_home->setContextText(QStringLiteral("harbour"));
        generate({QStringLiteral("Boats asleep"), QStringLiteral("Masts at dawn")});
        m_home->setContextText(QStringLiteral("city"));
        // Made while the first results are still open, with a new context, so the history gets two
        // entries that differ in text.
        generate({QStringLiteral("Neon rain")});
        m_home->closeResultsTapped();

        HistoryViewController *screen = openHistory();
        QVERIFY(screen);
        HistoryListModel &list = screen->list();
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.index(0).data(HistoryListModel::FirstCaptionRole).toString(), QStringLiteral("Neon rain"));
        QCOMPARE(list.index(1).data(HistoryListModel::ContextRole).toString(), QStringLiteral("harbour"));
        QCOMPARE(list.index(1).data(HistoryListModel::PhotoCountRole).toInt(), 1);

        // Matches "Masts at dawn", the second caption of the older entry, so the search covers
        // more than the caption shown in the row and ignores case.
        screen->setQuery(QStringLiteral("masts"));
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.index(0).data(HistoryListModel::ContextRole).toString(), QStringLiteral("harbour"));

        // Open, edit, copy: saved against that generation.
        screen->rowTapped(0);
        QVERIFY(screen->resultsVisible());
        QVERIFY(screen->canRegenerate()); // its photo is still in the strip
        QCOMPARE(screen->resultView().captions(), (QStringList{"Boats asleep", "Masts at dawn"}));
        screen->resultView().setEditedText(0, QStringLiteral("Boats asleep in the harbour"));
        screen->resultView().finishEditing(0);
        screen->copyCaption(0);
        QCOMPARE(m_app->platform.clipboardText(), QStringLiteral("Boats asleep in the harbour"));
        // Read while the entry is open and kept, as it is needed after the results close and after
        // the row is deleted.
        const qint64 harbour = *screen->openedId();
        QCOMPARE(history().entry(harbour)->captions[0].shown(), QStringLiteral("Boats asleep in the harbour"));
        QVERIFY(history().entry(harbour)->captions[0].copied);
        screen->closeResultsTapped();
        // The row must follow the edit without the list being opened again; the query is still
        // set, so the entry is still row 0.
        QCOMPARE(list.index(0).data(HistoryListModel::FirstCaptionRole).toString(),
                 QStringLiteral("Boats asleep in the harbour"));
        screen->rowTapped(0); // opened again: the edit comes back with Revert
        QCOMPARE(screen->resultView().editedPages(), (QVariantList{true, false}));
        screen->closeResultsTapped();

        // Delete a row; clear asks first.
        screen->setQuery(QString());
        screen->deleteTapped(1);
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(!history().entry(harbour));
        screen->clearTapped();
        QVERIFY(screen->confirmingClear());
        screen->cancelClearTapped();
        QCOMPARE(history().count(), 1);
        screen->clearTapped();
        screen->confirmClearTapped();
        QVERIFY(!screen->confirmingClear());
        QCOMPARE(history().count(), 0);
        QCOMPARE(list.rowCount(), 0);
    }

    // Two photos, two descriptions in order with their fits; "Fit for X" on a
    // caption of 300 characters, where the service's first rewrite is still
    // too long; both in the history after a new launch.
    void altTextAndFitForX()
    {
        open();
        addPhoto(Qt::darkCyan);
        addPhoto(Qt::darkRed);
        // The phrase has 39 characters; eight of them make 312, cut to 300, which is over the
        // limit of 280.
        const QString longCaption = QStringLiteral("Morning light on the old harbour wall, ").repeated(8).left(300);
        QCOMPARE(longCaption.size(), 300);
        const QStringList alt{QStringLiteral("A teal square, evenly lit"), QStringLiteral("A dark red square")};
        // generate() is not used here because it queues a reply without alt texts.
        m_server.enqueue(ChatReply::captionsWithAltText({longCaption, QStringLiteral("Two squares")}, alt));
        m_app->scheduler.advance(1000);
        m_home->generateTapped();
        QTRY_VERIFY(m_home->resultsVisible() && !m_home->generating());
        GenerateResultView &results = m_home->resultView();
        QVERIFY(promptOf(0).contains(QStringLiteral("alt text")));
        QVERIFY(results.altTextAsked());
        QCOMPARE(results.shownAltTexts(), alt);
        QCOMPARE(results.photoSources().size(), 2);
        QCOMPARE(results.missingAltTexts(), 0);
        // Each description is short enough for all five networks listed, so every badge must say
        // that it fits.
        for (int photo = 0; photo < 2; ++photo) {
            const QVariantList fits = results.altTextBadges(results.shownAltTextAt(photo));
            QCOMPARE(fits.size(), 5);
            for (const QVariant &fit : fits)
                QVERIFY(fit.toMap().value(QStringLiteral("fits")).toBool());
        }
        results.showAltText(1);
        QCOMPARE(results.altPage(), 1);
        m_home->copyAltText(1);
        QCOMPARE(m_app->platform.clipboardText(), alt[1]);
        // Edited after the copy, so the clipboard check above sees the description as generated
        // and the history below must hold both versions.
        results.setEditedAltText(1, QStringLiteral("A dark red square on grey"));
        results.finishAltEditing(1);

        // Fit for X: the first rewrite is 300 characters again, the second fits.
        const QString rewrite = QStringLiteral("Morning light on the old harbour wall, boats still asleep.");
        // Replies are served in order: request 1 gets 300 characters and is too long, request 2
        // gets the rewrite of 58 and ends the attempts.
        m_server.enqueue(ChatReply::captions({longCaption}));
        m_server.enqueue(ChatReply::captions({rewrite}));
        // Attached before the tap so that the signal cannot be missed; exactly one is expected,
        // although two rewrites were asked for.
        QSignalSpy editor(&results, &GenerateResultView::editorRequested);
        QVERIFY(results.fitAvailable());
        results.fitTapped(0, QStringLiteral("x"));
        // One generation and two rewrites.
        QTRY_COMPARE(m_server.requestCount(), 3);
        QTRY_COMPARE(results.fittedForAt(0), QStringLiteral("x"));
        // -1 means that no page is being fitted any more.
        QCOMPARE(results.fittingPage(), -1);
        QCOMPARE(results.shownCaptionAt(0), rewrite);
        CaptionLength::Network x;
        for (const CaptionLength::Network &n : NetworkTable::bundled())
            if (n.id == QLatin1String("x"))
                x = n;
        // Measured by the network's own counting rules from the bundled table rather than by the
        // plain string size.
        QVERIFY(CaptionLength::length(results.shownCaptionAt(0), x) <= 280);
        QCOMPARE(editor.size(), 1); // the rewrite opens in the caption's editor
        // Request 2 is the second try, sent after the first rewrite came back too long.
        QVERIFY(promptOf(2).contains(QStringLiteral("where the limit is 280")));
        QCOMPARE(photoUrlsOf(1).size(), 0); // no photos resent
        // The fit counts once, though it took two requests.
        QCOMPARE(m_app->store().dailyUsage.get().count, 2); // the generation, and the fit

        // A new launch: the history holds the descriptions and the rewrite.
        m_nav.reset();
        m_app->relaunch();
        QVERIFY(m_app->waitForConfig());
        const qint64 id = history().page(QString(), 1, 0).first().id;
        const HistoryEntry saved = *history().entry(id);
        QVERIFY(saved.altTextAsked);
        QCOMPARE(saved.photos.size(), 2);
        QCOMPARE(saved.photos[0].shownAltText(), alt[0]);
        // The generated description stays beside the edited one, so an edit never overwrites the
        // original.
        QCOMPARE(saved.photos[1].altText, alt[1]);
        QCOMPARE(saved.photos[1].altEdited, QStringLiteral("A dark red square on grey"));
        QCOMPARE(saved.captions[0].text, longCaption);
        QCOMPARE(saved.captions[0].edited, rewrite);
        QCOMPARE(saved.captions[0].fittedFor, QStringLiteral("x"));

        m_nav = std::make_unique<NavigationController>();
        m_home = new HomeViewController(*m_app->services);
        m_nav->push(m_home, false);
        HistoryViewController *screen = openHistory();
        QVERIFY(screen);
        screen->rowTapped(0);
        QCOMPARE(screen->resultView().shownAltTexts(), (QStringList{alt[0], QStringLiteral("A dark red square on grey")}));
        // The new launch starts with no photo in the strip; the pictures come from the history's
        // image source, addressed by entry id and photo index.
        QCOMPARE(screen->resultView().photoSources().first(), QStringLiteral("image://history/%1/0").arg(id));
        QCOMPARE(screen->resultView().shownCaptionAt(0), rewrite);
        QCOMPARE(screen->resultView().fittedForAt(0), QStringLiteral("x"));
        screen->resultView().revert(0); // Revert restores the original, saved as such
        // The whole record is compared: reverting clears the edit and also the mark of the network
        // it was fitted for.
        QCOMPARE(history().entry(id)->captions[0], (HistoryCaption{longCaption, QString(), false, QString()}));
    }

    void historyPagesAsTheListScrolls()
    {
        open();
        HistoryEntry entry;
        entry.captions = {HistoryCaption{QStringLiteral("c"), QString(), false}};
        // Two full pages and five more, so the list needs three loads: one on opening and two by
        // fetchMore(), the last one short. Only the context differs between entries.
        for (int i = 0; i < 2 * HistoryListModel::PageSize + 5; ++i) {
            entry.context = QStringLiteral("g%1").arg(i);
            QVERIFY(history().save(entry));
        }
        HistoryViewController *screen = openHistory();
        HistoryListModel &list = screen->list();
        QCOMPARE(list.rowCount(), HistoryListModel::PageSize);
        QVERIFY(list.canFetchMore(QModelIndex()));
        list.fetchMore(QModelIndex());
        list.fetchMore(QModelIndex());
        QCOMPARE(list.rowCount(), 2 * HistoryListModel::PageSize + 5);
        QVERIFY(!list.canFetchMore(QModelIndex()));
        // The first one saved comes last, so the order is still newest first across page
        // boundaries.
        QCOMPARE(list.index(list.rowCount() - 1).data(HistoryListModel::ContextRole).toString(), QStringLiteral("g0"));
    }

    void regenerateFromHistoryNeedsThePhotos()
    {
        open();
        addPhoto(Qt::darkCyan);
        addPhoto(Qt::darkRed);
        m_home->setContextText(QStringLiteral("two photos"));
        generate({QStringLiteral("First take")});
        m_home->closeResultsTapped();
        // Makes the form differ from the saved entry, so the equal prompts below can only come
        // from the saved context.
        m_home->setContextText(QStringLiteral("typed since"));

        HistoryViewController *screen = openHistory();
        screen->rowTapped(0);
        QVERIFY(screen->canRegenerate());
        m_server.enqueue(ChatReply::captions({QStringLiteral("Second take")}));
        m_app->scheduler.advance(1000);
        screen->regenerateTapped();
        QTRY_COMPARE(m_server.requestCount(), 2);
        QTRY_VERIFY(m_home->resultsVisible() && !m_home->generating());
        // Regenerating from the history leaves that screen and shows the new captions on the home
        // screen.
        QCOMPARE(m_nav->topViewController(), m_home); // back on the home screen
        QCOMPARE(m_home->resultView().captions(), (QStringList{"Second take"}));
        QCOMPARE(promptOf(1), promptOf(0)); // the saved context, not the form's
        QCOMPARE(photoUrlsOf(1), photoUrlsOf(0));
        QCOMPARE(m_app->store().dailyUsage.get().count, 2);
        m_home->closeResultsTapped();

        // One of its photos gone from the strip: not offered, and a tap does nothing.
        m_home->addPhotoView().deletePhoto(m_home->addPhotoView().photos().first().id.toString(QUuid::WithoutBraces));
        QCOMPARE(m_home->addPhotoView().photoCount(), 1);
        screen = openHistory();
        // Row 1 is "First take"; "Second take" was saved later and is row 0.
        screen->rowTapped(1);
        QVERIFY(!screen->canRegenerate());
        // Rules out the tap throttle as the reason why nothing happens.
        m_app->scheduler.advance(1000);
        screen->regenerateTapped();
        QCOMPARE(m_nav->topViewController(), screen); // nothing started, nothing left
        QVERIFY(!m_home->loading() && !m_home->generating());
        // Gives work already queued on the event loop a chance to run, so a start that was only
        // postponed would show in the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(m_nav->topViewController(), screen);
        QCOMPARE(m_server.requestCount(), 2);
    }

    void timeTexts_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
        QTest::newRow("today") << QDateTime(QDate(2026, 12, 14), QTime(9, 30)) << "Today, 09:30";
        // Only 12 hours and 1 minute before the reference time, yet "Yesterday": the calendar date
        // decides, not the hours passed.
        QTest::newRow("yesterday") << QDateTime(QDate(2026, 12, 13), QTime(23, 59)) << "Yesterday, 23:59";
        QTest::newRow("this year") << QDateTime(QDate(2026, 3, 2), QTime(8, 5)) << "2 Mar, 08:05";
        // Less than a year earlier (348 days), but in another calendar year, so the year is
        // written out.
        QTest::newRow("last year") << QDateTime(QDate(2025, 12, 31), QTime(18, 0)) << "31 Dec 2025, 18:00";
    }

    void timeTexts()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        // The current time is passed in, so the expected texts do not depend on the day the test
        // runs.
        QCOMPARE(HistoryListModel::timeText(time, QDateTime(QDate(2026, 12, 14), QTime(12, 0))), text);
    }
};

// Supplies main(), which runs the private slots as tests. The .moc include after it is needed
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
