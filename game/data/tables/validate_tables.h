#pragma once
// Start-up check of every shipped table file, all variants included, before anything else
// reads them: syntax, field types and ranges, values that can never work (see each record's
// ReadRow), and the pieces, enemy kinds and authored maps the level rows name. A bad table
// stops the program with this message instead of surfacing later as a half-built level.
#include <optional>
#include <string>

namespace Table {

// The first error found, or nothing when every table loads.
std::optional<std::string> ValidateAllTables();

}  // namespace Table
