/*
 * Brings the user interface up and takes it down again. didFinishLaunching() makes the QML engine
 * if a window is wanted, then the navigation controller, hands that controller and the platform to
 * the main QML document, and pushes the root screen before it shows the window. Without a window
 * the same steps run with a null engine, and window() answers null.
 */
#include "Services/App/AppDelegate.h"

#include "Bases/NavigationController.h"
#include "Platform/Platform.h"
#include "Services/App/AppServices.h"
#include "Views/Root/RootViewController.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QThread>

AppDelegate::AppDelegate(AppServices &services, Options options, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_options(options)
{
}

AppDelegate::~AppDelegate()
{
    // Screens go before the engine that made their views.
    m_navigation.reset();
    m_engine.reset();
}

QQuickWindow *AppDelegate::window() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    // A root object that is no QQuickWindow also gives null here, which makes didFinishLaunching()
    // fail.
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

bool AppDelegate::didFinishLaunching()
{
    if (m_options.launchHoldMs > 0)
        QThread::msleep(ulong(m_options.launchHoldMs));

    if (m_options.createWindow) {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    m_navigation = std::make_unique<NavigationController>(m_engine.get());
    if (m_engine) {
        // Initial properties reach only objects created by a later load(), so they have to be set
        // first.
        m_engine->setInitialProperties({
            {QStringLiteral("navigation"), QVariant::fromValue<QObject *>(m_navigation.get())},
            {QStringLiteral("platform"), QVariant::fromValue<QObject *>(&m_services.platform())},
            {QStringLiteral("width"), m_options.windowSize.width()},
            {QStringLiteral("height"), m_options.windowSize.height()},
        });
        // A qrc: document is loaded before load() returns, so the check for a window can follow at
        // once.
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
        if (!window())
            return false;
    }

    m_navigation->setNavigationBarHidden(true);
    m_navigation->push(new RootViewController(m_services), false);

    if (QQuickWindow *w = window())
        w->show();
    m_services.platform().setIdleTimerDisabled(true);
    return true;
}
