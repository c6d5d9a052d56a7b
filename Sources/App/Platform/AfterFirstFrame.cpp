#include "Platform/AfterFirstFrame.h"

#include <QQuickWindow>
#include <QTimer>
#include <memory>
#include <utility>

void AfterFirstFrame::run(QQuickWindow *window, int latestMs, std::function<void()> work)
{
    if (!window) {
        work();
        return;
    }
    // Whichever comes first, the frame or the timer, takes the work.
    auto pending = std::make_shared<std::function<void()>>(std::move(work));
    auto once = [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    // frameSwapped may come from the render thread: queued, the work runs on
    // the window's own thread, after the frame is out.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, once,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(latestMs, window, once);
}
