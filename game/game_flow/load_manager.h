#pragma once
// Loading-scene controller and the process-wide table of remote A/B values.
#include <map>
#include <optional>
#include <string>

class LoadManager {
public:
    // Remote value of each fetched key, as decimal text; filled once per process.
    static std::map<std::string, std::string> ABTestDirt;
    static bool isSdkReady;

    // The stored text of key; def when never fetched or when the remote source said "-1".
    static std::string GetABTestValueByKey(const std::string& key, const std::string& def);
    // The character at idx of GetABTestValueByKey(key, default_value), or nothing when
    // the text is shorter.
    static std::optional<std::string> GetABTestValueByKeyAndIdx(const std::string& key,
                                                                const std::string& default_value,
                                                                int idx);
};
