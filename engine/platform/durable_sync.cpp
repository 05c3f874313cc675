/*
 * Keeps one process-wide hook behind a mutex.
 */
#include "engine/platform/durable_sync.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

DurableSyncHook& Hook() {
    static DurableSyncHook hook;
    return hook;
}

}  // namespace

void SetDurableSyncHook(DurableSyncHook hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

void RunDurableSync(const std::filesystem::path& file) {
    DurableSyncHook hook;
    {
        // Only the copy is made under the lock, so a hook may call SetDurableSyncHook without
        // deadlocking.
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    if (hook) hook(file);
}

}  // namespace engine
