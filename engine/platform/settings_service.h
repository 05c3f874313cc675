#pragma once
// The one settings store of the process. The program installs the store it opened; until then
// (and in tests) an in-memory store stands in, so reads and writes never hit a null.
#include <memory>

#include "engine/platform/settings_store.h"

namespace engine {

SettingsStore& Settings();
// Takes ownership; returns the store it replaces.
std::unique_ptr<SettingsStore> InstallSettings(std::unique_ptr<SettingsStore> store);

}  // namespace engine
