#pragma once

#include <QObject>
#include <QString>
#include <memory>

class Platform;
class Scheduler;
class UserDefaultService;

// Holds the app's shared services. Each is created on first use and lives as
// long as this object; the composition root (main.cpp) builds one, tests build
// their own with fakes. Nothing here is a global.
class AppServices : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        Platform *platform = nullptr;   // required
        Scheduler *scheduler = nullptr; // required
        QString settingsPath;           // empty: the platform's default location
    };

    explicit AppServices(Dependencies dependencies, QObject *parent = nullptr);
    ~AppServices() override;

    [[nodiscard]] Platform &platform() const { return *m_deps.platform; }
    [[nodiscard]] Scheduler &scheduler() const { return *m_deps.scheduler; }
    UserDefaultService &userDefault();

private:
    Dependencies m_deps;
    std::unique_ptr<UserDefaultService> m_userDefault;
};
