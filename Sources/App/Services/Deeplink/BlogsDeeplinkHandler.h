#pragma once

#include "Services/Deeplink/DeeplinkHandlerProtocol.h"

#include <QObject>
#include <QPointer>

// vexlo://home… : brings the app to the front on whatever screen it shows.
class BlogsDeeplinkHandler final : public DeeplinkHandlerProtocol
{
public:
    explicit BlogsDeeplinkHandler(QObject *rootViewController);

    // A plain, case-sensitive prefix test on the whole URL text.
    [[nodiscard]] bool canOpenURL(const QString &url) const override;
    void openURL(const QString &url) override;

    [[nodiscard]] QObject *rootViewController() const { return m_rootViewController.data(); }

private:
    QPointer<QObject> m_rootViewController;
};
