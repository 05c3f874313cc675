#pragma once
// Analytics as the game sees it. This build writes each event as one JSON line to a local
// file (and keeps the last ones in memory for tests); nothing leaves the machine.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Analytics {
public:
    static Analytics& Instance();

    void SetEventLog(const std::filesystem::path& file);
    void SetCustomDimension01(const std::string& value);
    void SetCustomDimension02(const std::string& value);
    void SubscribeImpressionRevenue();
    void Event(const std::string& name, const nlohmann::json& fields);

    const std::string& customDimension01() const { return dimension01_; }
    const std::string& customDimension02() const { return dimension02_; }
    bool subscribedToRevenue() const { return revenue_; }
    const std::vector<nlohmann::json>& recent() const { return recent_; }
    void Reset();

private:
    std::filesystem::path file_;
    std::string dimension01_, dimension02_;
    bool revenue_ = false;
    std::vector<nlohmann::json> recent_;
};

}  // namespace engine
