/*
 * Keeps the process's settings store in one slot, filled with an in-memory store on first use if
 * empty.
 */
#include "engine/platform/settings_service.h"

namespace engine {
namespace {
std::unique_ptr<SettingsStore>& Slot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore& Settings() {
    auto& store = Slot();
    if (!store) store = SettingsStore::OpenInMemory();
    return *store;
}

// References from Settings() die with the returned store.
std::unique_ptr<SettingsStore> InstallSettings(std::unique_ptr<SettingsStore> store) {
    auto previous = std::move(Slot());
    Slot() = std::move(store);
    return previous;
}

}  // namespace engine
