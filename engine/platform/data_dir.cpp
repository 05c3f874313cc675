/*
 * Tries the candidate folders in turn and returns the first usable one; a command-line folder is
 * returned as given, without the app name added.
 */
#include "engine/platform/data_dir.h"

#include <cstdlib>
#include <string>

namespace engine {

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& fromCommandLine,
                                     std::string_view appName) {
    namespace fs = std::filesystem;
    if (fromCommandLine && !fromCommandLine->empty()) return *fromCommandLine;

    const std::string app(appName);
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr) {
        const fs::path base(xdg);
        if (base.is_absolute()) return base / app;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / app;
    }
    // This last resort is relative, so it depends on the process's working directory.
    return fs::path(".") / (app + "-data");
}

}  // namespace engine
