/*
 * Decides when to ask for a rating, from the remote configuration and state kept in the user
 * defaults; nothing is held in memory between calls.
 */
#include "Services/Rating/RatingPrompt.h"

#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"

bool RatingPrompt::countSuccess(RemoteConfigManager &remoteConfig, UserDefaultService &userDefault)
{
    if (!remoteConfig.ratingConfigPublisher().value().call_api.enable)
        return false; // switched off: successes are not counted
    const RatingModel rating = userDefault.ratingConfig.get();
    if (rating.didShow)
        return false;
    // With a stored count of 2, the first two successes lower it to 1 and then 0 and return false;
    // the third finds 0, stores didShow and returns true.
    if (rating.remainingCount >= 1) {
        userDefault.ratingConfig.change([](RatingModel &m) { m.remainingCount -= 1; });
        return false;
    }
    if (rating.remainingCount == 0) {
        userDefault.ratingConfig.change([](RatingModel &m) { m.didShow = true; });
        return true;
    }
    return false; // a negative count never shows the card
}

bool RatingPrompt::shouldRequestSystemReview(RemoteConfigManager &remoteConfig, UserDefaultService &userDefault)
{
    // Reads isFirstHome without clearing it, so calling this again gives the same answer until the
    // flag or the configuration changes.
    return userDefault.isFirstHome.get() && remoteConfig.ratingConfigPublisher().value().home.enable;
}

QUrl RatingPrompt::reviewUrl(const QString &appStoreId)
{
    return QUrl(QStringLiteral("itms-apps://itunes.apple.com/app/id%1?action=write-review").arg(appStoreId));
}
