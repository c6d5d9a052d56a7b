#pragma once

#include "Services/RemoteConfig/RemoteConfigClient.h"

#include <memory>

class AppServices;

// The configuration client the app itself builds: the deployment's source,
// stored in the data folder. For end-to-end tests that run the real one.
std::unique_ptr<RemoteConfigClient> makeRealConfigClient(AppServices &services);
