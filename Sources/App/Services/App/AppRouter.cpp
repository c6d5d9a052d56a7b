/*
 * Builds store page links and tells tall screens from others by width over height.
 */
#include "Services/App/AppRouter.h"

QUrl AppRouter::storePageLink(const QString &appStoreId)
{
    return QUrl(QStringLiteral("https://apps.apple.com/app/id%1").arg(appStoreId));
}

bool AppRouter::isTallScreen(QSizeF screenSize)
{
    if (screenSize.height() <= 0)
        return false;
    // 393 by 852 gives about 0.46, below the limit of about 0.56, so it is tall; 375 by 667 is
    // not.
    return screenSize.width() / screenSize.height() < TallScreenRatio;
}
