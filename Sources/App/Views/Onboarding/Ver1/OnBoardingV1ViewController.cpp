#include "Views/Onboarding/Ver1/OnBoardingV1ViewController.h"

#include "Bases/NavigationController.h"
#include "Services/AppServices.h"
#include "Services/Settings/UserDefaultService.h"
#include "Views/Home/HomeViewController.h"

OnBoardingV1ViewController::OnBoardingV1ViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , m_isTallScreen(services.isTallScreen())
{
}

QUrl OnBoardingV1ViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/OnBoardingV1View.qml"));
}

void OnBoardingV1ViewController::continueTapped()
{
    if (m_currentPage == 1) {
        m_currentPage = 2;
        Q_EMIT currentPageChanged(); // the view scrolls to the second page
        return;
    }
    if (m_currentPage != 2)
        return;
    services.userDefault().isFirstLaunch.set(false);
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Home slides in and is then the only screen: nothing leads back to
    // onboarding or the splash, which are released.
    navigation->setViewControllers({new HomeViewController(services)}, true);
}
