/*
 * Keeps player data in memory in front of SaveManager. Cached getters go through Lazy, which asks
 * the store while a field still holds its marker; their setters update the field, write the store
 * and, for gold and gatling bullets, raise events. Weapon unlock and obtain states and the saved
 * test value skip the cache and reach the store on each call. Config tables are loaded on first
 * lookup and searched row by row, while resurrect counts and run rewards stay in memory.
 */
#include "game/data/data_manager.h"

#include "engine/core/log.h"
#include "engine/platform/haptics.h"
#include "engine/platform/settings_service.h"
#include "game/base/event_manager.h"
#include "game/base/events.h"
#include "game/data/ab_test_values.h"
#include "game/data/economy.h"
#include "game/data/save_manager.h"
#include "game/data/weapon_type.h"

namespace {

SaveManager& Save() {
    return *SaveManager::Instance();
}

// Reads the saved value when the cache holds the not-loaded marker.
template <class Load>
int Lazy(int& cache, int marker, Load load) {
    // A load that returns the marker itself leaves the cache looking unloaded, so the next read
    // asks the store again.
    if (cache == marker) cache = load();
    return cache;
}

// The result points into rows, so it is valid only while that vector is left unchanged. The first
// match wins, and null means there was none.
template <class Row, class Pred>
const Row* FirstWhere(const std::vector<Row>& rows, Pred pred) {
    for (const Row& r : rows) {
        if (pred(r)) return &r;
    }
    return nullptr;
}

}  // namespace

int DataManager::Gold() {
    // A negative saved balance becomes 0, which also keeps it from being taken for the -1 marker.
    // The 0 is cached but not written back: a saved -50 stays in the store until the next SetGold.
    return Lazy(gold_, -1, [] {
        const int saved = Save().GetGold();
        if (saved >= 0) return saved;
        engine::Log(engine::Settings().File().string() + ": " + SaveKeys::GOLD + " " +
                    std::to_string(saved) + " is negative; reading 0");
        return 0;
    });
}
void DataManager::SetGold(int value) {
    // Clamping keeps the cached balance clear of the -1 marker: a value of -20 becomes 0.
    gold_ = Economy::ClampGold(value);
    // The cache is already updated here, so a listener that calls Gold() gets the new balance even
    // though the store is written afterwards.
    Events::Signal<CTEventType::CHANGE_GOLD>();
    Save().WriteGold(gold_);
}

int DataManager::UseWeaponID() {
    return Lazy(useWeaponID_, -1, [] { return Save().GetUseWeaponId(); });
}
void DataManager::SetUseWeaponID(int value) {
    useWeaponID_ = value;
    Save().WriteUseWeaponId(value);
}

int DataManager::WeaponSpeedSkillLevelId() {
    // The marker is 0 here and for the power level, not -1, so a saved level of 0 is read from the
    // store on each call.
    return Lazy(weaponSpeedSkillLevelId_, 0, [] { return Save().GetWeaponSpeedSkillLevelId(); });
}
void DataManager::SetWeaponSpeedSkillLevelId(int value) {
    weaponSpeedSkillLevelId_ = value;
    Save().WriteWeaponSpeedSKillLevelId(value);
}

int DataManager::WeaponPowerSkillLevelId() {
    return Lazy(weaponPowerSkillLevelId_, 0, [] { return Save().GetWeaponPowerSkillLevelId(); });
}
void DataManager::SetWeaponPowerSkillLevelId(int value) {
    weaponPowerSkillLevelId_ = value;
    Save().WriteWeaponPowerSkillLevelId(value);
}

int DataManager::AudioOpen() {
    return Lazy(audioOpen_, -1, [] { return Save().GetAudioOpen(); });
}
void DataManager::SetAudioOpen(int value) {
    audioOpen_ = value;
    Save().WriteAudioOpen(value);
}

int DataManager::VibrationOpen() {
    return Lazy(vibrationOpen_, -1, [] { return Save().GetVibrationOpen(); });
}
void DataManager::SetVibrationOpen(int value) {
    vibrationOpen_ = value;
    Save().WriteVibrationOpen(value);
}

int DataManager::GatlingBulletNumber() {
    return Lazy(gatlingBulletNumber_, -1, [] { return Save().GetGatlingBulletNumber(); });
}
void DataManager::SetGatlingBulletNumber(int value) {
    gatlingBulletNumber_ = value;
    Save().WriteGatlingBulletNumber(value);
    Events::Signal<CTEventType::GATLING_BULLET_NUMBER>();
    // Any positive count asks for the switch, not just a rise from 0: setting 5 and then 4 emits
    // the event twice, and setting 0 emits none.
    if (value > 0) Events::Emit(Events::ChangeWeapon{static_cast<int>(WeaponType::Gatling)});
}

int DataManager::FristGatingBullet() {
    return Lazy(fristGatingBullet_, -1, [] { return Save().GetFristGatlingBullet(); });
}
void DataManager::SetFristGatingBullet(int value) {
    fristGatingBullet_ = value;
    Save().WriteFristGatlingBullet(value);
}

std::string DataManager::ABTestValue() {
    return Save().GetABTestValue();
}
void DataManager::SetABTestValue(const std::string& value) {
    Save().WriteABTestValue(value);
}

int DataManager::GetWeaponUnlockState(int weaponId) {
    return Save().GetWeaponUnlockState(weaponId);
}
void DataManager::WriteWeaponUnlockState(int weaponId, int state) {
    Save().WriteWeaponUnlockState(weaponId, state);
}
int DataManager::GetWeaponObtainState(int weaponId) {
    return Save().GetWeaponObtainState(weaponId);
}
void DataManager::WriteWeaponObtainState(int weaponId, int state) {
    Save().WriteWeaponObtainState(weaponId, state);
}

const std::vector<Table::WepShopCfg>& DataManager::GetAllWeaponInfo() {
    // The optional records whether loading has happened, so a table with no rows still counts as
    // loaded.
    if (!weaponAttrs) weaponAttrs = Table::WepShopCfg::LoadBytes();
    return *weaponAttrs;
}

const Table::WepShopCfg* DataManager::GetWeaponInfo(int weaponID) {
    return FirstWhere(GetAllWeaponInfo(), [&](const auto& r) { return r.id == weaponID; });
}

const Table::WeaponSpeedSkillCfg* DataManager::GetWeaponSpeedInfo(int levelId) {
    if (!weaponSpeedSkillAttrs) weaponSpeedSkillAttrs = Table::WeaponSpeedSkillCfg::LoadBytes();
    return FirstWhere(*weaponSpeedSkillAttrs,
                      [&](const auto& r) { return r.speed_lev == levelId; });
}

const Table::WeaponPowerSkillCfg* DataManager::GetWeaponPowerInfo(int levelId) {
    if (!weaponPowerSkillAttrs) weaponPowerSkillAttrs = Table::WeaponPowerSkillCfg::LoadBytes();
    return FirstWhere(*weaponPowerSkillAttrs,
                      [&](const auto& r) { return r.power_lev == levelId; });
}

const Table::BossCfg* DataManager::GetBossInfo(const std::string& bossLevel) {
    if (!bossAttr) bossAttr = Table::BossCfg::LoadBytes();
    return FirstWhere(*bossAttr, [&](const auto& r) { return r.bossLevel == bossLevel; });
}

std::string DataManager::GetSignABTestValueByKey(const std::string& key,
                                                 const std::string& default_value) {
    return ABTestValues::Get(key, default_value);
}

void DataManager::SetVibrator(float Intensity) {
    // The setting must be exactly 1; any other value gives no feedback.
    if (VibrationOpen() == 1) engine::Haptics::LightImpact();
}

int DataManager::GetResurrectTimesByLevel(int level) const {
    // Using find instead of [] means that asking about a level adds no entry, which lets the
    // method be const.
    auto it = resurrectDic.find(level);
    return it == resurrectDic.end() ? 0 : it->second;
}
void DataManager::AddResurrectTimesByLevel(int level) {
    // A level seen for the first time starts at 0 and so becomes 1.
    ++resurrectDic[level];
}
void DataManager::ResetResurrectTimesByLevel(int level) {
    // A level without an entry already reads as 0, so none is made for it.
    auto it = resurrectDic.find(level);
    if (it != resurrectDic.end()) it->second = 0;
}

void DataManager::reset() {
    // Resurrect counts survive this call; they are cleared one level at a time by
    // ResetResurrectTimesByLevel.
    SetInGameRewards(0);
}
