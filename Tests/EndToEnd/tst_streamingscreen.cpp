#include "Services/AppServices.h"
#include "Services/Generation/APIClient.h"
#include "Support/DesktopApp.h"
#include "Support/LocalChatServer.h"
#include "Support/SntpResponder.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/HomeViewController.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
const QStringList Five{
    QStringLiteral("Golden hour over the bay, and the whole sky decided to show off at once 🌅"),
    QStringLiteral("Some evenings ask for nothing but a horizon and five quiet minutes."),
    QStringLiteral("Chasing the last light until the sea turned to ink #sunset #goldenhour"),
    QStringLiteral("If you need me, I'll be right here until the sun clocks out."),
    QStringLiteral("Proof that the best part of the day is the part where it ends."),
};
} // namespace

// A streamed reply in the real app on a real X server, with the desktop
// platform: the results open with the first caption, show "1 of 2…" while the
// third is being written, grow to five, and Escape stops the next reply after
// two. With QUILLORA_SCREENSHOT_DIR set, the results are saved while the
// third caption is written (streaming-writing) and after the end (streaming-done).
class TestStreamingScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalChatServer m_chat;
    SntpResponder m_sntp;
    std::unique_ptr<DesktopApp> m_app;

    HomeViewController *home() const { return m_app->home(); }
    QString counterText() const
    {
        QQuickItem *counter = DesktopApp::on(home(), QStringLiteral("pageCounter"));
        return counter ? counter->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_chat.start());
        QVERIFY(m_sntp.listen());
        for (int i = 0; i < 20; ++i)
            m_sntp.queue(ScriptedReply{QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)});
        m_app = std::make_unique<DesktopApp>(m_dir.path(), m_sntp.port());
        m_app->configure({{QStringLiteral("api_endpoint"), m_chat.url().toString()},
                          {QStringLiteral("stream_replies"), QStringLiteral("true")},
                          {QStringLiteral("rating_config"),
                           QStringLiteral(R"({"home":{"enable":false},"call_api":{"enable":false,"count":100}})")}});
        m_app->launch();
    }

    void cleanupTestCase() { m_app.reset(); }

    void captionsAppearAsTheyAreWritten()
    {
        m_app->dropPhotos(1);
        const QString payload = ChatReply::captionPayload(Five);
        ChatReply reply = ChatReply::stream(ChatReply::contentEvents(payload, 6), 0, 15);
        // A long pause in the middle of the third caption: long enough for
        // the checks below on a loaded machine (with 4 s, the third caption
        // could arrive before the screenshot).
        const qsizetype third = payload.indexOf(Five[2]) + Five[2].size() / 2;
        reply.pieces[int(third / 6) + 1].delayMs = 8000;
        m_chat.enqueue(reply);
        m_app->settle();
        QSignalSpy drawn(home(), &HomeViewController::captionsOnScreen);
        m_app->tapOn(home(), QStringLiteral("generateButton"));

        QTRY_VERIFY_WITH_TIMEOUT(home()->resultsVisible(), 5000);
        QTRY_COMPARE(home()->resultView().pageCount(), 2);
        QVERIFY(home()->generating());
        QTRY_COMPARE(counterText(), QStringLiteral("1 of 2…"));
        QQuickItem *regenerate = DesktopApp::on(home(), QStringLiteral("regenerateButton"));
        QVERIFY(regenerate && regenerate->property("acceptsTouches").toBool()); // it would stop the reply
        QQuickItem *caption = DesktopApp::onShownPage(home(), QStringLiteral("titleLabel"));
        QVERIFY(caption);
        QCOMPARE(caption->property("text").toString(), Five[0]);
        QTRY_VERIFY(!drawn.isEmpty()); // the page was drawn, and said so
        QCOMPARE(drawn.first().at(0).toInt(), 1);
        QTest::qWait(300);
        m_app->shoot(QStringLiteral("streaming-writing"));
        QCOMPARE(home()->resultView().pageCount(), 2); // still in the pause

        QTRY_VERIFY_WITH_TIMEOUT(!home()->generating(), 15000);
        QCOMPARE(home()->resultView().captions(), Five);
        QCOMPARE(home()->resultView().currentPage(), 0);
        QTRY_COMPARE(counterText(), QString());
        QVERIFY(!DesktopApp::on(home(), QStringLiteral("pageCounter")));
        QTest::qWait(300);
        m_app->shoot(QStringLiteral("streaming-done"));
        m_app->tapOn(home(), QStringLiteral("closeButton"));
        QTRY_VERIFY(!home()->resultsVisible());
    }

    // Escape on the keyboard stops a reply being written: the results close,
    // the request is dropped, nothing is said.
    void escapeStopsTheReply()
    {
        // Two captions whole (the third would end past the 40th event), then nothing.
        ChatReply reply = ChatReply::stream(ChatReply::contentEvents(ChatReply::captionPayload(Five), 6).mid(0, 40));
        reply.streamEnd = ChatReply::StreamEnd::Stall;
        m_chat.enqueue(reply);
        m_app->settle();
        m_app->tapOn(home(), QStringLiteral("generateButton"));
        QTRY_VERIFY_WITH_TIMEOUT(home()->resultView().pageCount() == 2, 5000);
        QTRY_COMPARE(m_chat.openConnectionCount(), 1);
        m_app->settle();
        QTest::keyClick(m_app->window(), Qt::Key_Escape);
        QTRY_VERIFY(!home()->resultsVisible());
        QTRY_VERIFY(!home()->generating());
        QTRY_COMPARE(m_chat.openConnectionCount(), 0);
    }
};

QTEST_MAIN(TestStreamingScreen)
#include "tst_streamingscreen.moc"
