#pragma once

#include "Services/AppServices.h"

#include <QJsonObject>
#include <QString>

class Platform;
class Scheduler;

// What the end-to-end tests on a real desktop give the app: the bundled
// configuration with some entries changed, and the app's services as the app
// builds them, in a folder of the test's own.
namespace DesktopRun {

// The bundled configuration with `entries` over its own, written to `path`;
// false when it could not be.
[[nodiscard]] bool writeConfig(const QString &path, const QJsonObject &entries);

// Dependencies for a run of the app in `folder`: its settings and data there,
// the configuration from `configPath` through the real client, network time
// from 127.0.0.1:`ntpPort` through the real SNTP client.
[[nodiscard]] AppServices::Dependencies dependencies(const QString &folder, Platform *platform, Scheduler *scheduler,
                                                     const QString &configPath, quint16 ntpPort);

} // namespace DesktopRun
