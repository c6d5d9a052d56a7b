#pragma once

#include <QString>
#include <QUrl>

class RemoteConfigManager;
class UserDefaultService;

// When to ask for a store review: the in-app card after a configured number of
// successful generations (once per installation), and the system's own review
// dialog on the very first home appearance.
namespace RatingPrompt {
// Counts one successful generation. True when the card is to be shown now;
// "shown" is stored before the answer, so the card never comes back.
bool countSuccess(RemoteConfigManager &remoteConfig, UserDefaultService &userDefault);

// The first home appearance asks for the system review when the configuration allows it.
[[nodiscard]] bool shouldRequestSystemReview(RemoteConfigManager &remoteConfig, UserDefaultService &userDefault);

// The store's review-writing page for this app.
[[nodiscard]] QUrl reviewUrl(const QString &appStoreId);
} // namespace RatingPrompt
