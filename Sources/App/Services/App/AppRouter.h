#pragma once

#include <QSizeF>
#include <QString>
#include <QUrl>

// App-wide constants.
namespace AppRouter {
inline const QString bearer = QStringLiteral("Bearer ");
inline const QString replaceLength = QStringLiteral("replace_length");
inline const QString replaceTone = QStringLiteral("replace_tone");
inline const QString replaceEmoji = QStringLiteral("replace_emoji");
inline const QString replacePrompt = QStringLiteral("replace_prompt");
inline const QString roleSystem = QStringLiteral("system");
inline const QString roleUser = QStringLiteral("user");

// The product's page in the store.
QUrl storePageLink(const QString &appStoreId);

// A screen narrower than 375:667 (taller phones) lays some screens out with more air.
constexpr double TallScreenRatio = 375.0 / 667.0;
[[nodiscard]] bool isTallScreen(QSizeF screenSize);
} // namespace AppRouter
