/*
 * Builds the JSON text of five animator controllers in memory. Small helpers make the states,
 * parameters, conditions and transitions, and Soldier, Boss and HandWeapon each combine them into
 * one layer that starts in "Idle"; Controllers pairs the texts with file names. States and
 * parameters are linked by plain strings, so a transition must spell them exactly as the lists do.
 * Json keeps keys in insertion order, so reordering a helper's keys changes the written files.
 */
#include "tools/clips/controllers.h"

#include <nlohmann/json.hpp>

namespace clips {

namespace {

using Json = nlohmann::ordered_json;

// A null clip leaves the "clip" key out, as for the hand weapon's "Idle"; "run" becomes
// "Anim/run".
Json State(const char* name, const char* clip) {
    Json s = {{"name", name}};
    if (clip) s["clip"] = std::string("Anim/") + clip;
    return s;
}

// Float and Int parameters start at 0, while a trigger gets no "default" key.
Json Param(const char* name, const char* type) {
    Json p = {{"name", name}, {"type", type}};
    if (std::string(type) != "Trigger") p["default"] = 0;
    return p;
}

Json If(const char* param) {
    return {{"parameter", param}, {"mode", "If"}};
}
Json Cond(const char* param, const char* mode, double threshold) {
    return {{"parameter", param}, {"mode", mode}, {"threshold", threshold}};
}

Json Go(const char* from, const char* to, double duration, Json conditions) {
    return {
        {"from", from}, {"to", to}, {"duration", duration}, {"conditions", std::move(conditions)}};
}
// The default is an empty array rather than a null Json, so "conditions" stays a list even when
// nothing is asked.
Json AtExit(const char* from, const char* to, double exitTime, double duration,
            Json conditions = Json::array()) {
    return {{"from", from},         {"to", to},
            {"hasExitTime", true},  {"exitTime", exitTime},
            {"duration", duration}, {"conditions", std::move(conditions)}};
}

// main compares this text byte for byte under --check, so the indent and the closing newline are
// part of the format.
std::string Text(const Json& j) {
    return j.dump(2) + "\n";
}

// "Forward" picks the locomotion: below 0.25 idle, about 0.5 run, about 1 hop on one leg,
// above 1.25 crawl.
struct Band {
    const char* state;
    Json conditions;
};
// Neighbours share their limits: 0.5 passes both tests of "Run" and no other band, and 3 still
// gives "Crawl". Change a limit in both neighbours, or the bands overlap or leave a gap.
std::vector<Band> ForwardBands() {
    return {{"Idle", {Cond("Forward", "Less", 0.25)}},
            {"Run", {Cond("Forward", "Greater", 0.25), Cond("Forward", "Less", 0.75)}},
            {"Hop", {Cond("Forward", "Greater", 0.75), Cond("Forward", "Less", 1.25)}},
            {"Crawl", {Cond("Forward", "Greater", 1.25)}}};
}

std::string Soldier() {
    Json transitions = Json::array();
    // Triggers interrupt anything.
    transitions.push_back(Go("Any State", "Die", 0.15, {If("die")}));
    transitions.push_back(Go("Any State", "Win", 0.2, {If("win")}));
    transitions.push_back(Go("Any State", "Jump", 0.1, {If("jump")}));
    transitions.push_back(Go("Any State", "Drop", 0.2, {If("drop")}));
    transitions.push_back(Go("Any State", "Attack", 0.1, {If("attack")}));
    const auto bands = ForwardBands();
    // Each of the 4 locomotion states leads straight to the other 3, so "Forward" going from 0 to
    // 1 takes "Idle" to "Hop" without passing "Run".
    for (const char* from : {"Idle", "Run", "Hop", "Crawl"}) {
        for (const Band& b : bands) {
            // One side is a std::string so that the text is compared; two const char* would
            // compare addresses.
            if (std::string(from) != b.state)
                transitions.push_back(Go(from, b.state, 0.2, b.conditions));
        }
    }
    // One-shots and get-ups settle into whatever "Forward" asks for.
    for (const char* from : {"Attack", "GetUpProne", "GetUpSupine", "GetUp", "GetUp2"}) {
        for (const Band& b : bands)
            transitions.push_back(AtExit(from, b.state, 0.92, 0.2, b.conditions));
    }
    // Needs no condition, so a finished jump turns into falling. "Drop", "Die" and "Win" get no
    // exit of their own and are left only through the "Any State" triggers.
    transitions.push_back(AtExit("Jump", "Drop", 1.0, 0.15));
    Json layer = {{"name", "Base Layer"},
                  {"entry", "Idle"},
                  {"states",
                   {State("Idle", "idle"), State("Run", "run"), State("Hop", "hop"),
                    State("Crawl", "crawl"), State("Jump", "jump"), State("Drop", "drop"),
                    State("Die", "die"), State("Win", "win"), State("Attack", "attack"),
                    State("GetUpProne", "getup_prone"), State("GetUpSupine", "getup_supine"),
                    State("GetUp", "getup_prone_crawl"), State("GetUp2", "getup_supine_crawl")}},
                  {"transitions", transitions}};
    return Text({{"rootBone", "Bip001 Pelvis"},
                 {"parameters",
                  {Param("Forward", "Float"), Param("die", "Trigger"), Param("win", "Trigger"),
                   Param("drop", "Trigger"), Param("jump", "Trigger"), Param("attack", "Trigger")}},
                 {"layers", {layer}}});
}

// "Attack" picks the attack; the completion event sets it back to 0, and the state then
// finishes its recovery before returning to idle.
std::string Boss(const std::vector<std::pair<const char*, const char*>>& attacks) {
    Json states = {State("Idle", "idle")};
    Json transitions = Json::array();
    // The list position sets the value of "Attack": "LeftHand_Hammer" at index 1 starts on 2.
    // Reordering the lists in Controllers renumbers the attacks; 0 is kept for no attack.
    for (size_t i = 0; i < attacks.size(); ++i) {
        const auto& [state, clip] = attacks[i];
        states.push_back(State(state, clip));
        transitions.push_back(
            Go("Idle", state, 0.15, {Cond("Attack", "Equals", static_cast<double>(i + 1))}));
        // Attacks connect only to "Idle", so one attack reaches the next by way of it.
        transitions.push_back(AtExit(state, "Idle", 0.95, 0.25, {Cond("Attack", "Equals", 0)}));
    }
    Json layer = {{"name", "Base Layer"},
                  {"entry", "Idle"},
                  {"states", states},
                  {"transitions", transitions}};
    return Text({{"rootBone", "Bip001 Pelvis"},
                 {"parameters", {Param("Attack", "Int"), Param("Forward", "Float")}},
                 {"layers", {layer}}});
}

// Rest until "shoot"; a gun restarts its kick on every shot, a bow finishes its draw first
// (the trigger waits), so no "shoot_finish" is lost.
std::string HandWeapon(const char* clip, bool restartOnShot) {
    Json shoot = Go("Any State", "Shoot", 0.02, {If("shoot")});
    // "Any State" covers "Shoot" itself, so this flag decides whether a shot can re-enter a
    // running kick.
    shoot["canTransitionToSelf"] = restartOnShot;
    Json layer = {{"name", "Base Layer"},
                  {"entry", "Idle"},
                  {"states", {State("Idle", nullptr), State("Shoot", clip)}},
                  {"transitions", {shoot, AtExit("Shoot", "Idle", 1.0, 0.05)}}};
    return Text({{"parameters", {Param("shoot", "Trigger")}}, {"layers", {layer}}});
}

}  // namespace

// main turns each name into a file name and deletes nothing, so a renamed controller leaves its
// old file behind.
std::vector<std::pair<std::string, std::string>> Controllers() {
    return {
        {"Soldier", Soldier()},
        {"HammerBoss", Boss({{"DoubleHand_Hammer", "hammer_double"},
                             {"LeftHand_Hammer", "hammer_left"},
                             {"RightHand_Hammer", "hammer_right"},
                             {"LeftRight_Hammer", "hammer_left_right"}})},
        {"SpellBoss", Boss({{"CastSpell", "spell_cast"}, {"MagicAttack", "spell_magic_attack"}})},
        {"HandWeapon", HandWeapon("weapon_shoot", true)},
        {"Bow", HandWeapon("bow_shoot", false)},
    };
}

}  // namespace clips
