#pragma once

#include "Bases/BaseViewController.h"

#include <memory>

class Throttle;

// The settings screen, pushed from the home screen's header.
class SettingViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
public:
    explicit SettingViewController(AppServices &services, QObject *parent = nullptr);
    ~SettingViewController() override;
    [[nodiscard]] QUrl viewSource() const override;
    void viewDidAppear() override;

    Q_INVOKABLE void backTapped();

private:
    std::unique_ptr<Throttle> m_backThrottle;
};
