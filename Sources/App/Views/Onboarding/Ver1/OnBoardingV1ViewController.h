#pragma once

#include "Bases/BaseViewController.h"

// Two full-screen pictures with a "Continue" button; the second "Continue"
// ends onboarding for good and leaves the home screen as the only screen.
class OnBoardingV1ViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool isTallScreen READ isTallScreen CONSTANT)
public:
    explicit OnBoardingV1ViewController(AppServices &services, QObject *parent = nullptr);
    [[nodiscard]] QUrl viewSource() const override;

    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool isTallScreen() const { return m_isTallScreen; }

    // Taps are not throttled: a second tap during the scroll already ends onboarding.
    Q_INVOKABLE void continueTapped();

Q_SIGNALS:
    void currentPageChanged();

private:
    int m_currentPage = 1;
    bool m_isTallScreen;
};
