#pragma once
// One more step some file systems need after a write before it outlives the program. The
// browser build keeps its files in memory and mirrors them to IndexedDB: the program installs
// that mirror step, and the settings store runs it after every commit. Natively nothing is
// installed: SQLite's own sync at commit is the whole story.
#include <filesystem>
#include <functional>

namespace engine {

using DurableSyncHook = std::function<void(const std::filesystem::path& file)>;

// Replaces the step (none: an empty hook).
void SetDurableSyncHook(DurableSyncHook hook);
// Runs the installed step for a file just committed.
void RunDurableSync(const std::filesystem::path& file);

}  // namespace engine
