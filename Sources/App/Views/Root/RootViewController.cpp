/*
 * Decides where the app goes after the splash. setupRx subscribes to the configuration results,
 * configLoaded handles each successful one, and route, run by the scheduler after the delay,
 * pushes the next screen on the navigation controller. A failed result changes nothing, so a later
 * successful one can still start the routing.
 */
#include "Views/Root/RootViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Platform/PhoneColumn.h"
#include "Services/AppServices.h"
#include "Services/Generation/HomeViewModel.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Onboarding/Ver1/OnBoardingV1ViewController.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

RootViewController::RootViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , userDefault(services.userDefault())
{
}

QSize RootViewController::splashPictureRequest(const QSize &windowSize, qreal devicePixelRatio)
{
    const double width = PhoneColumn::width(windowSize.width());
    const double k = PhoneColumn::scale(windowSize.width());
    // With k = 1, a window 852 high leaves 852 - 158 = 694, so the cap of 500 holds; one 600 high
    // gives 442. The floor of 1 keeps a window shorter than the text room from giving a negative
    // height.
    const double height = std::max(1.0, std::min(500.0 * k, windowSize.height() - SplashTextRoom * k));
    // Rounded up to whole device pixels: 442 at a ratio of 1.25 is 552.5 and becomes 553.
    return QSize(std::max(1, int(std::ceil(width * devicePixelRatio))),
                 std::max(1, int(std::ceil(height * devicePixelRatio))));
}

QUrl RootViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/RootView.qml"));
}

void RootViewController::setupRx()
{
    BaseViewController::setupRx();
    // Creating the configuration manager starts the fetch.
    services.remoteConfig()
        .didGetConfigPublisher()
        .subscribe(this,
                   [this](bool loaded) {
                       if (loaded)
                           configLoaded();
                   })
        .disposed(disposeBag);
}

void RootViewController::configLoaded()
{
    services.homeViewModel().requestTimeAndRefresh();
    // Realtime updates read the configuration again; routing happens once a run.
    if (m_didRoute)
        return;
    // Set before the delay starts, so a second configuration within the 1.5 s cannot schedule a
    // second push.
    m_didRoute = true;
    // Captured by value: the choice made here stands even if the setting changes during the delay.
    const bool firstLaunch = userDefault.isFirstLaunch.get();
    services.scheduler().schedule(RoutingDelayMs, this, [this, firstLaunch] { route(firstLaunch); });
}

void RootViewController::route(bool firstLaunch)
{
    if (firstLaunch) {
        showOnboarding();
        return;
    }
    if (auto *navigation = navigationController())
        navigation->push(new HomeViewController(services), true);
}

void RootViewController::showOnboarding()
{
    if (services.remoteConfig().obConfigPublisher().value().version != QLatin1String("onboarding_v1"))
        return; // an onboarding this app does not know: the splash stays
    if (auto *navigation = navigationController())
        navigation->push(new OnBoardingV1ViewController(services), true);
}
