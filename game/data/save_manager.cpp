/*
 * Passes each piece of saved progress straight through to the engine's settings store under its
 * key. The getters supply the value to use when the key has none, and that default differs between
 * fields. Nothing is range-checked here in either direction, so callers get back whatever number
 * was stored.
 */
#include "game/data/save_manager.h"

#include "engine/platform/settings_service.h"

namespace {
int GetInt(const char* key, int def) {
    return engine::Settings().GetInt(key, def);
}
// Takes a std::string so that both the fixed keys and the ones built per weapon can be passed.
void SetInt(const std::string& key, int value) {
    engine::Settings().SetInt(key, value);
}
}  // namespace

std::string SaveManager::WeaponKey(const char* prefix, int weaponId) {
    return prefix + std::to_string(weaponId);
}

bool SaveManager::IsSaved(const std::string& key) {
    return engine::Settings().IsSaved(key);
}

// A save with no gold entry reads as 0, the same as a stored 0.
int SaveManager::GetGold() {
    return GetInt(SaveKeys::GOLD, 0);
}
void SaveManager::WriteGold(int gold) {
    SetInt(SaveKeys::GOLD, gold);
}
int SaveManager::GetUseWeaponId() {
    return GetInt(SaveKeys::USEWEAPONID, 0);
}
void SaveManager::WriteUseWeaponId(int weaponId) {
    SetInt(SaveKeys::USEWEAPONID, weaponId);
}

int SaveManager::GetWeaponUnlockState(int weaponId) {
    // Goes to the store directly because the GetInt helper takes a plain character pointer, while
    // this key is built as a string.
    return engine::Settings().GetInt(WeaponKey(SaveKeys::WEAPONUNLOCKSTATE_, weaponId), 0);
}
void SaveManager::WriteWeaponUnlockState(int weaponId, int state) {
    SetInt(WeaponKey(SaveKeys::WEAPONUNLOCKSTATE_, weaponId), state);
}
int SaveManager::GetWeaponObtainState(int weaponId) {
    // The key prefix is spelled differently from the method name; the getter and the writer must
    // share it, or stored states would no longer be found.
    return engine::Settings().GetInt(WeaponKey(SaveKeys::WEAPONUNOBTAINSTATE_, weaponId), 0);
}
void SaveManager::WriteWeaponObtainState(int weaponId, int state) {
    SetInt(WeaponKey(SaveKeys::WEAPONUNOBTAINSTATE_, weaponId), state);
}

int SaveManager::GetWeaponSpeedSkillLevelId() {
    // Skill levels start from 1, not 0, when nothing has been saved.
    return GetInt(SaveKeys::WEAPONSPEEDSKILLLEVEALID, 1);
}
void SaveManager::WriteWeaponSpeedSKillLevelId(int id) {
    SetInt(SaveKeys::WEAPONSPEEDSKILLLEVEALID, id);
}
int SaveManager::GetWeaponPowerSkillLevelId() {
    return GetInt(SaveKeys::WEAPONPOWERSKILLLEVEALID, 1);
}
void SaveManager::WriteWeaponPowerSkillLevelId(int id) {
    SetInt(SaveKeys::WEAPONPOWERSKILLLEVEALID, id);
}
int SaveManager::GetGatlingBulletNumber() {
    return GetInt(SaveKeys::GATLINGBULLETNUMBER, 0);
}
void SaveManager::WriteGatlingBulletNumber(int number) {
    SetInt(SaveKeys::GATLINGBULLETNUMBER, number);
}
int SaveManager::GetFristGatlingBullet() {
    return GetInt(SaveKeys::FristGatlingBullet, 0);
}
void SaveManager::WriteFristGatlingBullet(int va) {
    SetInt(SaveKeys::FristGatlingBullet, va);
}
int SaveManager::GetAudioOpen() {
    // Defaults to 1, unlike the counters, so a fresh save reads the same as one where 1 was
    // written; vibration does likewise.
    return GetInt(SaveKeys::AUDIOOPEN, 1);
}
void SaveManager::WriteAudioOpen(int type) {
    SetInt(SaveKeys::AUDIOOPEN, type);
}
int SaveManager::GetVibrationOpen() {
    return GetInt(SaveKeys::VIBRATIONOPEN, 1);
}
void SaveManager::WriteVibrationOpen(int type) {
    SetInt(SaveKeys::VIBRATIONOPEN, type);
}
std::string SaveManager::GetABTestValue() {
    // The one value these methods keep as text instead of an integer.
    return engine::Settings().GetString(SaveKeys::ABTESTVALUE, "");
}
void SaveManager::WriteABTestValue(const std::string& v) {
    engine::Settings().SetString(SaveKeys::ABTESTVALUE, v);
}
