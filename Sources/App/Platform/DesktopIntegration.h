#pragma once

#include <QString>

// Registers the app with the desktop: a .desktop entry that declares the
// "vexlo" URL scheme, the app icon, and the default handler for that scheme.
// Writes only what changed; failures are harmless and silent.
namespace DesktopIntegration {
inline constexpr auto DesktopId = "app.quillora.Quillora";

// Returns true when everything is in place afterwards.
bool install(const QString &executablePath);
QString desktopEntry(const QString &executablePath);
} // namespace DesktopIntegration
