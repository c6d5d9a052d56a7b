#include "Platform/AfterFirstFrame.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// Launch work held back until the window has drawn: not before its first
// frame, once after it, and by the deadline when the window never draws.
class TestAfterFirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstFrame()
    {
        QQuickWindow window;
        window.resize(200, 300);
        int runs = 0;
        int framesBeforeRun = -1;
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        AfterFirstFrame::run(&window, 60000, [&] {
            ++runs;
            framesBeforeRun = int(frames.count());
        });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0); // nothing drawn yet: the window is not even shown

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(framesBeforeRun >= 1);
        window.contentItem()->setOpacity(0.5); // more frames
        window.update();
        QTRY_VERIFY(frames.count() > framesBeforeRun);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void aWindowThatNeverDrawsRunsItByTheDeadline()
    {
        QQuickWindow window; // never shown
        int runs = 0;
        AfterFirstFrame::run(&window, 50, [&runs] { ++runs; });
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.show(); // a frame after the deadline does not run it again
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(frames.count() > 0);
        QCoreApplication::processEvents(); // the queued call the frame made
        QCOMPARE(runs, 1);
    }

    void withoutAWindowItRunsAtOnce()
    {
        int runs = 0;
        AfterFirstFrame::run(nullptr, 60000, [&runs] { ++runs; });
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestAfterFirstFrame)
#include "tst_afterfirstframe.moc"
