/*
 * Lets the user choose one of three app icons and apply it through the platform. A tap only moves
 * the selection held in m_iconPicked; the icon itself changes when selectTapped() passes its
 * throttle and reaches apply(), and the name is stored once the platform answers without an error.
 * setupViews() seeds the selection from the stored name, and selectedIndex is derived from
 * m_iconPicked, so each change to that field has to be followed by selectedIndexChanged().
 */
#include "Views/Logo/LogoViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Throttle.h"
#include "Platform/Platform.h"
#include "Services/AppServices.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/Support/Console.h"
#include "Services/Generation/HomeViewModel.h"


LogoViewController::LogoViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , m_isTallScreen(services.isTallScreen())
    , m_selectThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
    , m_backThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
{
}

LogoViewController::~LogoViewController() = default;

QUrl LogoViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/LogoView.qml"));
}

QStringList LogoViewController::appIconUseList()
{
    // selectedIndex and itemTapped() use positions in this list while the view is given
    // appIconShowList(), so both lists must keep the same length and order.
    return {QStringLiteral("AppIcon_1"), QStringLiteral("AppIcon_2"), QStringLiteral("AppIcon_3")};
}

QStringList LogoViewController::appIconShowList()
{
    return {QStringLiteral("app_icon_1"), QStringLiteral("app_icon_2"), QStringLiteral("app_icon_3")};
}

qreal LogoViewController::itemSide(qreal rootWidth, qreal k, bool tallScreen)
{
    // A third of what the fixed spacing leaves: at width 393 and k 1 a tall screen gives (393 -
    // 80) / 3, about 104.3, and any other (393 - 78) / 3 = 105.
    return (rootWidth - k * (tallScreen ? 80 : 78)) / 3;
}

qreal LogoViewController::itemSide(qreal rootWidth, qreal k) const
{
    return itemSide(rootWidth, k, m_isTallScreen);
}

void LogoViewController::setupViews()
{
    BaseViewController::setupViews();
    // The stored choice, or the first icon when there is none (or an unknown one).
    const QString stored = services.userDefault().idLogo.get();
    m_iconPicked = appIconUseList().contains(stored) ? stored : appIconUseList().constFirst();
    Q_EMIT selectedIndexChanged();
}

void LogoViewController::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    services.homeViewModel().requestTimeAndRefresh();
}

void LogoViewController::itemTapped(int index)
{
    if (index < 0 || index >= appIconUseList().size())
        return;
    m_iconPicked = appIconUseList()[index];
    Q_EMIT selectedIndexChanged();
}

void LogoViewController::selectTapped()
{
    m_selectThrottle->push([this] { apply(); });
}

void LogoViewController::apply()
{
    Platform &platform = services.platform();
    // Without platform support nothing is stored, though the tapped icon stays selected on screen.
    if (!platform.supportsAlternateIcons())
        return;
    // Copied so that a tap made before the platform answers cannot change which name gets stored.
    const QString picked = m_iconPicked;
    UserDefaultService *store = &services.userDefault();
    // The store, not the screen: the answer counts even if the user has left.
    platform.setAlternateIconName(picked, [store, picked](const std::optional<QString> &error) {
        if (error)
            Console::line(QStringLiteral("===> ") + *error);
        else
            store->idLogo.set(picked);
    });
}

void LogoViewController::backTapped()
{
    m_backThrottle->push([this] {
        if (auto *navigation = navigationController())
            navigation->popViewController(true);
    });
}
