#pragma once

#include <QString>
#include <optional>

// Registers the app with the desktop: a .desktop entry that declares the
// "vexlo" URL scheme, the app icon, and the default handler for that scheme.
// Writes only what changed; failures are harmless and silent.
namespace DesktopIntegration {
inline constexpr auto DesktopId = "app.quillora.Quillora";

// Whether the executable is an installed one: the desktop entry sits beside
// it in <prefix>/share/applications, put there by the package.
bool isInstalled(const QString &executablePath);

// For runs from a build folder only (an installed app has its entry from the
// package). Returns true when everything is in place afterwards. `alternateIcon` is the
// chosen "AppIcon_n", or empty for the app's own icon.
bool install(const QString &executablePath, const QString &alternateIcon = QString());
QString desktopEntry(const QString &executablePath, const QString &iconName = QString::fromLatin1(DesktopId));

// The icon theme name and the bundled picture of an alternate icon; empty
// for a name that is not one of ours.
QString iconName(const QString &alternateIcon);
QString iconResource(const QString &alternateIcon);

// Whether the user's desktop entry can be written (the desktop form of
// "supports alternate icons").
bool canWriteEntry();

// Installs the alternate icon into the user's icon theme and points the
// desktop entry at it (both written atomically). The reason when it failed.
std::optional<QString> applyAlternateIcon(const QString &executablePath, const QString &alternateIcon);
} // namespace DesktopIntegration
