#include "Support/TestApp.h"

TestApp::TestApp()
{
    services = std::make_unique<AppServices>(AppServices::Dependencies{&platform, &scheduler, settingsPath()});
}

TestApp::~TestApp() = default;
