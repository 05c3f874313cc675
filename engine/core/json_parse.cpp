/*
 * Parses JSON text and, on failure, reports where in the document it stopped. A parser callback
 * mirrors the open containers as a stack of levels, each with its current key or index. When the
 * parse throws, the stack still holds the position reached, and PathOf turns it into text.
 */
#include "engine/core/json_parse.h"

#include <vector>

#include "engine/core/abbreviate.h"

namespace engine {
namespace {

// The containers open at the parser's position, outermost first.
struct Level {
    bool isList = false;
    long index = -1;  // of the current element in a list
    std::string key;  // of the current member in an object
};

// An object member "levels" holding a list whose second element failed at "hp" gives levels[1].hp.
// A list with no element yet, at index -1, adds nothing.
std::string PathOf(const std::vector<Level>& open) {
    std::string path;
    for (const Level& l : open) {
        if (l.isList) {
            if (l.index >= 0) path += "[" + std::to_string(l.index) + "]";
        } else if (!l.key.empty()) {
            if (!path.empty()) path += ".";
            path += Abbreviate(l.key, 40);
        }
    }
    return path;
}

}  // namespace

bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error) {
    using Event = nlohmann::json::parse_event_t;
    // Declared outside the try so that the handler can still read it.
    std::vector<Level> open;
    auto track = [&open](int /*depth*/, Event event, nlohmann::json& parsed) {
        const bool startsElement =
            event == Event::object_start || event == Event::array_start || event == Event::value;
        // Counts the element before any push below, so the index belongs to the list that holds it
        // and not to the container being opened.
        if (startsElement && !open.empty() && open.back().isList) ++open.back().index;
        switch (event) {
            case Event::object_start:
                open.push_back({false, -1, {}});
                break;
            case Event::array_start:
                open.push_back({true, -1, {}});
                break;
            case Event::key:
                if (!open.empty() && parsed.is_string())
                    open.back().key = parsed.get<std::string>();
                break;
            case Event::object_end:
            case Event::array_end:
                // The parent keeps its last key until another is read, so an error just after a
                // member is reported at that member.
                if (!open.empty()) open.pop_back();
                break;
            case Event::value:
                break;
        }
        // Returning false would make the parser discard the value; this callback only watches.
        return true;
    };
    try {
        out = nlohmann::json::parse(text, track);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = Abbreviate(e.what(), 160);
        const std::string where = PathOf(open);
        if (!where.empty()) error += " (at " + where + ")";
        // Replaces whatever the caller had in out, since the assignment above did not happen.
        out = nullptr;
        return false;
    }
}

}  // namespace engine
