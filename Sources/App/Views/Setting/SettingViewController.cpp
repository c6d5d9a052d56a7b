#include "Views/Setting/SettingViewController.h"

#include "Bases/NavigationController.h"
#include "Services/App/AppServices.h"
#include "Views/Home/HomeViewModel.h"

SettingViewController::SettingViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
{
}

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
    if (auto *navigation = navigationController())
        navigation->popViewController(true);
}
