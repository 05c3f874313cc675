#pragma once
// The remote A/B values of this process, as decimal text by key: filled once by the loading
// scene, read by the tables and the data manager.
#include <map>
#include <optional>
#include <string>

namespace ABTestValues {
// Key -> the fetched text ("-1" when the remote source has none).
std::map<std::string, std::string>& Table();
// The stored text of key; def when never fetched or when the remote source said "-1".
std::string Get(const std::string& key, const std::string& def);
// The character at idx of Get(key, def), or nothing when the text is shorter.
std::optional<std::string> At(const std::string& key, const std::string& def, int idx);
}  // namespace ABTestValues
