#include "Services/Deeplink/BlogsDeeplinkHandler.h"

BlogsDeeplinkHandler::BlogsDeeplinkHandler(QObject *rootViewController)
    : m_rootViewController(rootViewController)
{
}

bool BlogsDeeplinkHandler::canOpenURL(const QString &url) const
{
    return url.startsWith(QLatin1String("vexlo://home"));
}

void BlogsDeeplinkHandler::openURL(const QString &url)
{
    // The link only brings the app to the front; the screen stays as it is.
    if (!canOpenURL(url))
        return;
}
