#pragma once
// Where the game keeps per-user files (settings store, logs). Resolution only: nothing is
// created or checked on disk.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// In order: the command-line folder if given and not empty; $XDG_DATA_HOME/<appName> when that
// variable is an absolute path; $HOME/.local/share/<appName> when HOME is set and not empty;
// otherwise ./<appName>-data.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& fromCommandLine,
                                     std::string_view appName);

}  // namespace engine
