#pragma once
// Whether this build may start threads. The browser build has none (no shared memory without
// cross-origin isolation): work meant for a background thread runs on the caller's instead.
#include <future>

namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

// The launch policy for background work whose result is waited for later: a thread where there
// are threads, else deferred to the first wait.
inline constexpr std::launch kBackgroundLaunch =
    kHasThreads ? std::launch::async : std::launch::deferred;

}  // namespace engine
