#pragma once
// The game's sound effects, one recipe each. The name is the clip's resource name under
// "Audios/" (and the file name without ".wav").
#include <functional>
#include <string>
#include <vector>

#include "tools/sfx/synth.h"

namespace sfx {

struct Recipe {
    std::string name;
    float peak;  // final peak level (0.5 = -6 dBFS); interface sounds sit lower than shots
    std::function<Wave()> make;
};

std::vector<Recipe> WeaponSounds();  // "weapon_" + id: each weapon's shot
std::vector<Recipe> ImpactSounds();  // hits, clanks, booms, trap launches and machinery
std::vector<Recipe> UiSounds();      // clicks, coins, warning horn, win jingle, fail sting

inline std::vector<Recipe> AllSounds() {
    std::vector<Recipe> all = WeaponSounds();
    for (auto* group : {&ImpactSounds, &UiSounds}) {
        auto more = (*group)();
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

}  // namespace sfx
