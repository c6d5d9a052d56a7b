#include "Platform/FrameWatch.h"

#include <QQuickWindow>
#include <atomic>
#include <memory>

void FrameWatch::afterNextFrame(QQuickWindow *window, std::function<void()> drawn)
{
    if (!window)
        return;
    struct Watch
    {
        std::function<void()> drawn;
        QMetaObject::Connection synchronized, swapped;
        std::atomic_bool synced{false};
        std::atomic_bool done{false};
    };
    auto watch = std::make_shared<Watch>();
    watch->drawn = std::move(drawn);
    // Both on the render thread: the scene is synchronised with the items
    // (while the GUI thread waits), then that frame is swapped.
    watch->synchronized = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [watch] {
            watch->synced = true;
            QObject::disconnect(watch->synchronized);
        },
        Qt::DirectConnection);
    watch->swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [watch] {
            if (!watch->synced || watch->done.exchange(true))
                return;
            QObject::disconnect(watch->swapped);
            watch->drawn();
        },
        Qt::DirectConnection);
    window->update();
}
