/*
 * Keeps the platform and scheduler it is given, and creates the settings service when first asked,
 * at the given path or, if that is empty, the default one.
 */
#include "Services/App/AppServices.h"

#include "Bases/Reactive/Scheduler.h"
#include "Platform/Platform.h"
#include "Services/Settings/UserDefaultService.h"

AppServices::AppServices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    Q_ASSERT(m_deps.platform && m_deps.scheduler);
}

// Defined here because destroying the unique_ptr needs the complete UserDefaultService type.
AppServices::~AppServices() = default;

UserDefaultService &AppServices::userDefault()
{
    if (!m_userDefault)
        m_userDefault = std::make_unique<UserDefaultService>(
            m_deps.settingsPath.isEmpty() ? UserDefaultService::defaultFilePath() : m_deps.settingsPath);
    return *m_userDefault;
}
