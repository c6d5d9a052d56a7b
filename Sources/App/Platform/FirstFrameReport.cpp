#include "Platform/FirstFrameReport.h"

#include <QFile>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <unistd.h>

double FirstFrameReport::msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold spaces: fields count from its end.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    constexpr int startTimeField = 22 - 3; // field 22 of the whole line, the third after the name
    if (fields.size() <= startTimeField)
        return -1;
    bool ok = false;
    const double startTicks = double(fields[startTimeField].toULongLong(&ok));
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(ticksPerSecond);
}

namespace {
// What the scene graph really draws with: asked for the default backend, Qt
// falls back to its software renderer where the platform has no OpenGL.
const char *graphicsApiName(QQuickWindow *window)
{
    const QSGRendererInterface *renderer = window->rendererInterface();
    switch (renderer ? renderer->graphicsApi() : QSGRendererInterface::Unknown) {
    case QSGRendererInterface::Software: return "software";
    case QSGRendererInterface::OpenGL: return "opengl";
    case QSGRendererInterface::Vulkan: return "vulkan";
    case QSGRendererInterface::Null: return "null";
    default: return "other";
    }
}
} // namespace

void FirstFrameReport::watch(QQuickWindow *window, int launchHoldMs)
{
    if (!window || !qEnvironmentVariableIsSet("QUILLORA_REPORT_FIRST_FRAME"))
        return;
    // frameSwapped comes from the render thread when there is one.
    auto reported = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, reported, launchHoldMs] {
            if (reported->exchange(true))
                return;
            const double ms = msSinceProcessStart();
            std::fprintf(stderr,
                         "first frame: %.1f ms after process start (launch hold of %d ms subtracted), drawn with %s\n",
                         ms < 0 ? ms : ms - launchHoldMs, launchHoldMs, graphicsApiName(window));
            std::fflush(stderr);
        },
        Qt::DirectConnection);
}
