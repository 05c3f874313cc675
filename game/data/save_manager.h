#pragma once
// Names the keys of the player's saved progress and wraps each in a get/write pair. It keeps
// no copy: every get reads the store and every write goes straight to it; the store makes it
// durable in the background.
#include <string>

#include "game/base/scene_singleton.h"

namespace SaveKeys {
inline constexpr const char* GOLD = "GOLD";
inline constexpr const char* USEWEAPONID = "USEWEAPONID";
inline constexpr const char* WEAPONUNLOCKSTATE_ = "WEAPONUNLOCKSTATE_";
inline constexpr const char* WEAPONUNOBTAINSTATE_ = "WEAPONUNOBTAINSTATE_";
inline constexpr const char* WEAPONSPEEDSKILLLEVEALID = "WEAPONSPEEDSKILLLEVEALID";
inline constexpr const char* WEAPONPOWERSKILLLEVEALID = "WEAPONPOWERSKILLLEVEALID";
inline constexpr const char* GATLINGBULLETNUMBER = "GATLINGBULLETNUMBER";
inline constexpr const char* FristGatlingBullet = "FristGatlingBullet";
inline constexpr const char* AUDIOOPEN = "AUDIOOPEN";
inline constexpr const char* VIBRATIONOPEN = "VIBRATIONOPEN";
inline constexpr const char* ABTESTVALUE = "ABTESTVALUE";
// Keys other parts of the game read and write directly.
inline constexpr const char* levelId0 = "levelId0";
inline constexpr const char* gold = "gold";
inline constexpr const char* randomLevelId0 = "randomLevelId0";
inline constexpr const char* OFFLINEUPGRADELEVEL = "OFFLINEUPGRADELEVEL";
inline constexpr const char* ISUPGRADEOK = "ISUPGRADEOK";
inline constexpr const char* SIGNDAY = "SIGNDAY";
inline constexpr const char* SIGNDATE = "SIGNDATE";
inline constexpr const char* LASTONLINETIME = "LASTONLINETIME";
}  // namespace SaveKeys

class SaveManager : public SceneSingleton<SaveManager> {
    ENGINE_COMPONENT(SaveManager)
public:
    int GetGold();
    void WriteGold(int gold);
    int GetUseWeaponId();
    void WriteUseWeaponId(int weaponId);
    int GetWeaponUnlockState(int weaponId);
    void WriteWeaponUnlockState(int weaponId, int state);
    int GetWeaponObtainState(int weaponId);
    void WriteWeaponObtainState(int weaponId, int state);
    int GetWeaponSpeedSkillLevelId();
    void WriteWeaponSpeedSKillLevelId(int id);
    int GetWeaponPowerSkillLevelId();
    void WriteWeaponPowerSkillLevelId(int id);
    int GetGatlingBulletNumber();
    void WriteGatlingBulletNumber(int number);
    int GetFristGatlingBullet();
    void WriteFristGatlingBullet(int va);
    int GetAudioOpen();
    void WriteAudioOpen(int type);
    int GetVibrationOpen();
    void WriteVibrationOpen(int type);
    std::string GetABTestValue();
    void WriteABTestValue(const std::string& v);

    // The weapon keys: prefix + the identifier in decimal ("WEAPONUNLOCKSTATE_1000").
    static std::string WeaponKey(const char* prefix, int weaponId);
    // True once the value the key holds now has reached the disk (a crash cannot take it back).
    static bool IsSaved(const std::string& key);
};
