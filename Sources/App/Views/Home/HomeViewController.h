#pragma once

#include "Bases/BaseViewController.h"

// The main screen: photos, context, writing options, "Generate Caption", results.
class HomeViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
public:
    explicit HomeViewController(AppServices &services, QObject *parent = nullptr);
    [[nodiscard]] QUrl viewSource() const override;
};
