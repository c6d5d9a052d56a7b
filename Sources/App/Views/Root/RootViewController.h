#pragma once

#include "Bases/BaseViewController.h"
#include "Views/Root/RootViewModel.h"

class UserDefaultService;

// The splash. It waits for the remote configuration: each complete read
// refreshes the daily allowance; the first one of the run routes onward 1.5 s
// later, to onboarding on a first launch, otherwise to the home screen.
// Without a configuration the splash stays.
class RootViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
public:
    static constexpr qint64 RoutingDelayMs = 1500;

    explicit RootViewController(AppServices &services, QObject *parent = nullptr);
    [[nodiscard]] QUrl viewSource() const override;

protected:
    void setupRx() override;

private:
    void configLoaded();
    void route(bool firstLaunch);
    void showOnboarding();

    RootViewModel viewModel;
    UserDefaultService &userDefault;
    bool m_didRoute = false;
};
