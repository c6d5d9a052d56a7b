/*
 * Carries a screen from loading its QML view to its release. loadViewIfNeeded() creates the view
 * and then calls viewDidLoad(), which runs the setup hooks that derived screens override.
 * Presenting and dismissing go through the navigation container, and alerts go to the platform.
 * The container is held weakly, so every use of it here checks that it still exists.
 */
#include "Bases/BaseViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/ViewHelpers.h"
#include "Platform/Platform.h"
#include "Services/Support/Console.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

BaseViewController::BaseViewController(AppServices &services, Platform &platform, QObject *parent)
    : QObject(parent)
    , services(services)
    , m_platform(platform)
{
}

BaseViewController::~BaseViewController()
{
    // Bindings end here at the latest; those with the screen as their context
    // already stopped when the derived part went.
    disposeBag.dispose();
    // Virtual calls no longer reach the derived class here, so description() would name the base;
    // the text stored earlier has the real class name.
    if (m_description.isEmpty()) // never shown: the derived part is already gone
        m_description = QStringLiteral("<BaseViewController: 0x%1>").arg(quintptr(this), 0, 16);
    Console::line(QStringLiteral("========= Deinit ") + m_description);
    // Null if destroyView() has already run, and deleting null does nothing.
    delete m_view;
}

QUrl BaseViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/BaseScreen.qml"));
}

QString BaseViewController::description() const
{
    return QStringLiteral("<%1: 0x%2>").arg(QString::fromLatin1(metaObject()->className())).arg(quintptr(this), 0, 16);
}

void BaseViewController::destroyView()
{
    // The member is cleared before the deletion starts, so anything that calls view() meanwhile
    // gets null, not a half-destroyed item.
    delete std::exchange(m_view, nullptr);
}

NavigationController *BaseViewController::navigationController() const
{
    return m_navigation.data();
}

void BaseViewController::setNavigationController(NavigationController *navigation)
{
    m_navigation = navigation;
    // Kept while the object is whole, so the destructor can still say which screen went.
    m_description = description();
}

void BaseViewController::loadViewIfNeeded(QQmlEngine *engine, QSizeF size)
{
    if (m_viewLoaded)
        return;
    m_description = description();
    if (engine) {
        QQmlComponent component(engine, viewSource());
        // The view is made at its size: laid out at 0 x 0 first, every text
        // would be wrapped and every picture drawn once for nothing.
        QVariantMap initial{{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}};
        // With either side zero or negative, no size is passed and the view starts at the size its
        // QML gives.
        if (!size.isEmpty()) {
            initial.insert(QStringLiteral("width"), size.width());
            initial.insert(QStringLiteral("height"), size.height());
        }
        QObject *object = component.createWithInitialProperties(initial);
        m_view = qobject_cast<QQuickItem *>(object);
        if (!m_view) {
            qWarning().noquote() << "Screen view failed to load:" << component.errorString();
            // The object is either null or something other than a QQuickItem, which nothing else
            // would own.
            delete object;
        } else {
            // The controller deletes the view itself, so the QML engine's garbage collector must
            // not.
            QQmlEngine::setObjectOwnership(m_view, QQmlEngine::CppOwnership);
        }
    }
    // Set even when there is no engine or the view failed to load: the setup still runs, only
    // once, with a null m_view. Setting it first also makes a nested call return at once.
    m_viewLoaded = true;
    viewDidLoad();
}

void BaseViewController::viewDidLoad()
{
    if (m_view)
        m_view->setProperty("color", ViewHelpers::screenBackground());
    if (m_navigation)
        m_navigation->setNavigationBarHidden(true);
    // Views come before bindings, so an override of setupRx() can bind to what setupViews() made.
    setupViews();
    setupRx();
}

void BaseViewController::viewWillAppear()
{
    localize();
}

void BaseViewController::viewDidAppear()
{
    if (m_navigation)
        m_navigation->setInteractivePopEnabled(false);
}

void BaseViewController::setupViews()
{
    ViewHelpers::addGradientBackground(m_view);
}

void BaseViewController::setupRx() {}

void BaseViewController::localize() {}

// Takes over the sheet: without a container to pass it to, it is deleted here, so the caller must
// not count on the pointer afterwards.
void BaseViewController::present(BaseViewController *sheet, qreal sheetTopInset, bool animated)
{
    if (m_navigation)
        m_navigation->present(sheet, sheetTopInset, animated);
    else
        delete sheet;
}

void BaseViewController::dismiss(bool animated)
{
    // Does nothing unless this screen is the sheet now presented, so a screen underneath cannot
    // close the one above it.
    if (m_navigation && m_navigation->presentedViewController() == this)
        m_navigation->dismissPresented(animated);
}

void BaseViewController::showAlert(const QString &title, const QString &message)
{
    m_platform.presentAlert(Alert{title, message, tr("Yes"), Alert::ButtonStyle::Default});
}

void BaseViewController::showNotification(const QString &message)
{
    m_platform.presentAlert(
        Alert{tr("Notification"), message, tr("Yes"), Alert::ButtonStyle::Cancel});
}
