#pragma once
// Keys, values and paths as they appear in the store's log lines: escaped so a line stays one
// line whatever bytes it quotes, and cut so a long value cannot swamp the log.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Escapes quotes, backslashes and control bytes; cuts after `max` bytes with "...".
std::string LogText(std::string_view text, std::size_t max = 80);
// The path in double quotes, escaped as LogText; paths are cut only when very long.
std::string LogQuoted(const std::filesystem::path& file);

}  // namespace engine
