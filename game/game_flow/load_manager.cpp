#include "game/game_flow/load_manager.h"

std::map<std::string, std::string> LoadManager::ABTestDirt;
bool LoadManager::isSdkReady = false;

std::string LoadManager::GetABTestValueByKey(const std::string& key, const std::string& def) {
    auto it = ABTestDirt.find(key);
    if (it == ABTestDirt.end() || it->second == "-1") return def;
    return it->second;
}

std::optional<std::string> LoadManager::GetABTestValueByKeyAndIdx(const std::string& key,
                                                                  const std::string& default_value,
                                                                  int idx) {
    const std::string text = GetABTestValueByKey(key, default_value);
    if (idx < 0 || static_cast<size_t>(idx) >= text.size()) return std::nullopt;
    return std::string(1, text[static_cast<size_t>(idx)]);
}
