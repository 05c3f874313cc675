#pragma once
// Cached player data over the save store: each property loads its saved value on first read
// and writes through on every set; some raise an event. Also serves the weapon, skill and
// boss tables, each loaded once on first use.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/base/scene_singleton.h"
#include "game/data/tables/tables.h"

class DataManager : public SceneSingleton<DataManager> {
    ENGINE_COMPONENT(DataManager)
public:
    int Gold();
    void SetGold(int value);
    int UseWeaponID();
    void SetUseWeaponID(int value);
    int WeaponSpeedSkillLevelId();
    void SetWeaponSpeedSkillLevelId(int value);
    int WeaponPowerSkillLevelId();
    void SetWeaponPowerSkillLevelId(int value);
    int AudioOpen();
    void SetAudioOpen(int value);
    int VibrationOpen();
    void SetVibrationOpen(int value);
    int GatlingBulletNumber();
    void SetGatlingBulletNumber(int value);
    int FristGatingBullet();
    void SetFristGatingBullet(int value);
    std::string ABTestValue();
    void SetABTestValue(const std::string& value);
    int InGameRewards() const { return inGameRewards; }
    void SetInGameRewards(int value) { inGameRewards = value; }
    const std::array<int, 9>& ShopOrders() const { return shopOrders; }
    void SetShopOrders(const std::array<int, 9>& value) { shopOrders = value; }

    int GetWeaponUnlockState(int weaponId);
    void WriteWeaponUnlockState(int weaponId, int state);
    int GetWeaponObtainState(int weaponId);
    void WriteWeaponObtainState(int weaponId, int state);

    const Table::WepShopCfg* GetWeaponInfo(int weaponID);
    const std::vector<Table::WepShopCfg>& GetAllWeaponInfo();
    const Table::WeaponSpeedSkillCfg* GetWeaponSpeedInfo(int levelId);
    const Table::WeaponPowerSkillCfg* GetWeaponPowerInfo(int levelId);
    const Table::BossCfg* GetBossInfo(const std::string& bossLevel);
    std::string GetSignABTestValueByKey(const std::string& key, const std::string& default_value);

    // Light haptic feedback when haptics are on; the intensity is not used.
    void SetVibrator(float Intensity);

    int GetResurrectTimesByLevel(int level) const;
    void AddResurrectTimesByLevel(int level);
    void ResetResurrectTimesByLevel(int level);

    // Clears the in-run reward counter; called at the start of every run.
    void reset();

    // Order of weapons in the shop; memory only, so every launch starts from this default.
    std::array<int, 9> shopOrders = {3, 1, 4, 5, 7, 8, 2, 6, 1000};
    double enterLevelTime = 0;
    int PrizeWeaponId = 0;
    bool isUnLockedWeapon = false;
    std::map<int, int> resurrectDic;
    int inGameRewards = 0;

private:
    int gold_ = -1;
    int useWeaponID_ = -1;
    int weaponSpeedSkillLevelId_ = 0;
    int weaponPowerSkillLevelId_ = 0;
    int audioOpen_ = -1;
    int vibrationOpen_ = -1;
    int gatlingBulletNumber_ = -1;
    int fristGatingBullet_ = -1;

    std::optional<std::vector<Table::WepShopCfg>> weaponAttrs;
    std::optional<std::vector<Table::WeaponSpeedSkillCfg>> weaponSpeedSkillAttrs;
    std::optional<std::vector<Table::WeaponPowerSkillCfg>> weaponPowerSkillAttrs;
    std::optional<std::vector<Table::BossCfg>> bossAttr;
};
