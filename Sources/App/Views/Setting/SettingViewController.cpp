#include "Views/Setting/SettingViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Throttle.h"
#include "Services/App/AppServices.h"
#include "Views/Home/HomeViewModel.h"

SettingViewController::SettingViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , m_backThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
{
}

SettingViewController::~SettingViewController() = default;

QUrl SettingViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/SettingView.qml"));
}

void SettingViewController::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    services.homeViewModel().requestTimeAndRefresh();
}

void SettingViewController::backTapped()
{
    m_backThrottle->push([this] {
        if (auto *navigation = navigationController())
            navigation->popViewController(true);
    });
}
