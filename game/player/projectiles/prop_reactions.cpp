/*
 * Keeps one reaction per prop tag and runs it on a hit, or sends a message upwards when the tag
 * has none.
 */
#include "game/player/projectiles/prop_reactions.h"

#include <map>

#include "engine/core/scene_object.h"

namespace PropReactions {
namespace {
std::map<std::string, Reaction, std::less<>>& Table() {
    // Built on first use, so other files can register during their static initialisation.
    static std::map<std::string, Reaction, std::less<>> table;
    return table;
}
}  // namespace

void Register(const std::string& tag, Reaction reaction) {
    if (reaction)
        Table()[tag] = std::move(reaction);
    else
        Table().erase(tag);
}

void React(const std::string& tag, engine::SceneObject& hit, std::string_view operation) {
    auto it = Table().find(tag);
    if (it != Table().end()) {
        const Reaction reaction = it->second;  // a copy: the reaction may register again
        reaction(hit);
        return;
    }
    hit.SendMessageUpwards(operation, tag);
}

}  // namespace PropReactions
