// The reference for the start-up benchmark: the least a Qt Quick Controls app
// can be (one window, one Text, one Button), set up the way Quillora sets up
// its window (Basic style, the same window size) and reporting its first frame
// the same way.
#include "Platform/FirstFrameReport.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/StartupMinimal/minimal/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        FirstFrameReport::watch(window, 0);
    return app.exec();
}
