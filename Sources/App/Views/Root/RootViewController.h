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
    /// Design points under the splash picture kept for the welcome text and the credit line.
    Q_PROPERTY(qreal splashTextRoom READ splashTextRoom CONSTANT)
public:
    static constexpr qint64 RoutingDelayMs = 1500;

    explicit RootViewController(AppServices &services, QObject *parent = nullptr);
    [[nodiscard]] QUrl viewSource() const override;

    // The splash's picture as RootView asks the "assets" image provider for
    // it in a window of this size (the column's width, 500 × k high or less
    // in a short window, in device pixels): its name and sourceSize. For
    // drawing it ahead while the window loads; a test holds this to what the
    // view asks.
    static constexpr const char *SplashPictureName = "splash_image";
    static constexpr qreal SplashTextRoom = 158;
    [[nodiscard]] qreal splashTextRoom() const { return SplashTextRoom; }
    [[nodiscard]] static QSize splashPictureRequest(const QSize &windowSize, qreal devicePixelRatio);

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
