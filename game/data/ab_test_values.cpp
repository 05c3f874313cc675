/*
 * Reads remote test values from one process-wide table, treating a missing key and a stored "-1"
 * alike.
 */
#include "game/data/ab_test_values.h"

namespace ABTestValues {

std::map<std::string, std::string>& Table() {
    static std::map<std::string, std::string> table;
    return table;
}

std::string Get(const std::string& key, const std::string& def) {
    auto it = Table().find(key);
    if (it == Table().end() || it->second == "-1") return def;
    return it->second;
}

std::optional<std::string> At(const std::string& key, const std::string& def, int idx) {
    // The index applies to the default as well: with no entry and def "012", idx 1 gives "1" and
    // idx 3 gives nothing.
    const std::string text = Get(key, def);
    if (idx < 0 || static_cast<size_t>(idx) >= text.size()) return std::nullopt;
    return std::string(1, text[static_cast<size_t>(idx)]);
}

}  // namespace ABTestValues
