#pragma once
// Game-wide tuning constants and the default A/B string.
#include <array>
#include <string>

#include "game/base/scene_singleton.h"

class Cfg : public SceneSingleton<Cfg> {
    ENGINE_COMPONENT(Cfg)
public:
    // Window names used with the window manager.
    struct windows {
        static constexpr const char* fail = "fail_ui";
        static constexpr const char* victory = "victory_ui";
        static constexpr const char* shop = "shop_ui";
        static constexpr const char* select_lv = "select_lv_ui";
        static constexpr const char* special_weapon = "weapon_ui";
    };

    // Relative contact speed above which a body-part hit counts.
    float knockedDownVMagnitude = 2.0f;
    int LevelCount = 10;
    // Squared distance from the point it guards beyond which an enemy counts as fallen out of
    // the level: 12 m, a little past the farthest post (under 10 m), so an enemy that nails
    // carried off into the next piece, out of sight and reach, cannot hold up the run.
    float MaxEnemyDistance = 144.0f;
    bool isCanSelectLV = false;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("knockedDownVMagnitude", knockedDownVMagnitude);
        v.Field("LevelCount", LevelCount);
        v.Field("MaxEnemyDistance", MaxEnemyDistance);
        v.Field("isCanSelectLV", isCanSelectLV);
    }

    // Award amounts of the floating hints.
    static constexpr std::array<int, 5> goldPrize = {20, 50, 100, 200, 50};
    static inline int MaxResurrectTimes = 0;
    // Replaced at each level entry by the tester value when one is saved.
    static inline std::string ABTestDefault_value = "311111";
    static constexpr const char* Sign = "Sign";
    static constexpr const char* Offline = "Offline";
    static constexpr const char* Upgrade = "Upgrade";
    static constexpr const char* ABTestKey = "ABCDtest";
};
