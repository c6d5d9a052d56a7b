#pragma once

#include "Bases/Reactive/Scheduler.h"
#include "Platform/TestPlatform.h"
#include "Services/App/AppServices.h"

#include <QTemporaryDir>
#include <memory>

// A set of shared services for one test: a test platform, a manual clock and a
// settings file of its own in a temporary folder.
struct TestApp
{
    TestApp();
    ~TestApp();

    [[nodiscard]] QString settingsPath() const { return dir.filePath(QStringLiteral("preferences.conf")); }

    QTemporaryDir dir;
    TestPlatform platform;
    ManualScheduler scheduler;
    std::unique_ptr<AppServices> services;
};
