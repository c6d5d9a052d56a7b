// Composition root: builds the shared services once, wires them and starts the app.

#include "Bases/Reactive/Scheduler.h"
#include "Platform/DesktopPlatform.h"
#include "Services/App/AppDelegate.h"
#include "Services/App/AppServices.h"
#include "Services/Support/Console.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
bool hasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QSize parseSize(const QString &text, QSize fallback)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return fallback;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    return (okW && okH && w >= 200 && h >= 300) ? QSize(w, h) : fallback;
}
} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::fputs("No display found: running offscreen (use --screenshot FILE to see the window).\n", stderr);
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quillora"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QT_STRINGIFY(QUILLORA_VERSION)));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.quillora.Quillora"));
    Console::installHandler();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quillora writes social-media captions for your photos."));
    parser.addHelpOption();
    QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a PNG of the window to <file>, then quit."),
                                        QStringLiteral("file"));
    QCommandLineOption delayOption(QStringLiteral("screenshot-delay"),
                                   QStringLiteral("Milliseconds after start to take the screenshot (default 4000)."),
                                   QStringLiteral("ms"), QStringLiteral("4000"));
    QCommandLineOption quitOption(QStringLiteral("quit-after"), QStringLiteral("Quit after <ms> milliseconds."),
                                  QStringLiteral("ms"));
    QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size, e.g. 393x852."),
                                  QStringLiteral("WxH"), QStringLiteral("393x852"));
    parser.addOptions({screenshotOption, delayOption, quitOption, sizeOption});
    parser.process(app);

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFont font(QStringLiteral("Inter"));
    font.setStyleStrategy(QFont::PreferAntialias);
    QGuiApplication::setFont(font);

    const QSize windowSize = parseSize(parser.value(sizeOption), QSize(393, 852));
    MainScheduler scheduler;
    DesktopPlatform platform{QSizeF(windowSize)};
    AppServices services(AppServices::Dependencies{&platform, &scheduler, QString()});
    AppDelegate delegate(services, AppDelegate::Options{true, 1000, windowSize});
    if (!delegate.didFinishLaunching())
        return 1;

    if (parser.isSet(screenshotOption)) {
        const QString path = QFileInfo(parser.value(screenshotOption)).absoluteFilePath();
        const int delay = parser.value(delayOption).toInt();
        QTimer::singleShot(delay, &app, [&delegate, path] {
            QQuickWindow *window = delegate.window();
            const QImage image = window ? window->grabWindow() : QImage();
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (image.isNull() || !image.save(path, "PNG")) {
                std::fprintf(stderr, "Could not save the screenshot to %s\n", qPrintable(path));
                QCoreApplication::exit(2);
                return;
            }
            std::fprintf(stderr, "Screenshot saved to %s\n", qPrintable(path));
            QCoreApplication::quit();
        });
    }
    if (parser.isSet(quitOption))
        QTimer::singleShot(parser.value(quitOption).toInt(), &app, &QCoreApplication::quit);

    return app.exec();
}
