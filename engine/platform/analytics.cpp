/*
 * Turns each call into a named JSON event that goes to a bounded in-memory list and, when a log
 * file is set, is appended to that file as well. The dimension and revenue setters store their
 * value first and then report through the same Event path.
 */
#include "engine/platform/analytics.h"

#include <fstream>

#include "engine/core/log.h"

namespace engine {

Analytics& Analytics::Instance() {
    static Analytics analytics;
    return analytics;
}

void Analytics::SetEventLog(const std::filesystem::path& file) {
    file_ = file;
}

void Analytics::SetCustomDimension01(const std::string& value) {
    dimension01_ = value;
    Event("custom_dimension_01", {{"value", value}});
}

void Analytics::SetCustomDimension02(const std::string& value) {
    dimension02_ = value;
    Event("custom_dimension_02", {{"value", value}});
}

void Analytics::SubscribeImpressionRevenue() {
    revenue_ = true;
    Event("impression_revenue_subscribed", nlohmann::json::object());
}

void Analytics::Event(const std::string& name, const nlohmann::json& fields) {
    nlohmann::json line = {{"event", name}};
    // Anything other than a JSON object adds no fields; the event still goes out with its name.
    if (fields.is_object()) {
        for (auto& [k, v] : fields.items())
            line[k] = v;
    }
    recent_.push_back(line);
    // The 257th entry pushes out the oldest, so 256 remain.
    if (recent_.size() > 256) recent_.erase(recent_.begin());
    if (file_.empty()) return;
    std::ofstream out(file_, std::ios::app);
    if (!out) {
        Log("analytics: cannot append to " + file_.string());
        file_.clear();  // one line, not one per event
        return;
    }
    out << line.dump() << '\n';
}

void Analytics::Reset() {
    file_.clear();
    dimension01_.clear();
    dimension02_.clear();
    revenue_ = false;
    recent_.clear();
}

}  // namespace engine
