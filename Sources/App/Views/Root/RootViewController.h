#pragma once

#include "Bases/BaseViewController.h"

// The splash: the first screen of every launch.
class RootViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
public:
    explicit RootViewController(AppServices &services, QObject *parent = nullptr);
    [[nodiscard]] QUrl viewSource() const override;
};
