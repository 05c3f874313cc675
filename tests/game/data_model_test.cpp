/*
 * Runs the saved-state classes against an in-memory settings store and checks what each layer does
 * with a value. Gold set on the data manager goes into its cache, through to the store and out as
 * an event, while the save manager reads and writes the same store by key. The fixture resets the
 * singletons and installs a new store before fetching them, so saved values do not pass from test
 * to test. The economy formulas take their rows as arguments and are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/platform/settings_service.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/data/save_manager.h"
#include "game/data/user_model.h"

namespace {

// Counts reads by wrapping a real in-memory store behind the global one.
class DataModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneSingletonRegistry::ResetAll();
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        bus = EventManager::Instance();
        data = DataManager::Instance();
        save = SaveManager::Instance();
    }
    void TearDown() override { engine::InstallSettings(nullptr); }
    // Handlers append in order of arrival. For CHANGE_GOLD the handler reads Gold() back while the
    // event is still being sent, which shows whether the new value was stored first; for
    // CHANGE_WEAPON a first argument that is not an int would make any_cast throw.
    void Record(CTEventType type) {
        bus->On(type, CallBack([this, type](const EventArgs& args) {
                    events.push_back(type);
                    if (type == CTEventType::CHANGE_GOLD) goldSeen = data->Gold();
                    if (type == CTEventType::CHANGE_WEAPON)
                        weaponArg = std::any_cast<int>(args.at(0));
                }));
    }

    engine::Scene scene;
    EventManager* bus = nullptr;
    DataManager* data = nullptr;
    SaveManager* save = nullptr;
    std::vector<CTEventType> events;
    // No gold amount is negative, so -100 means the handler never ran.
    int goldSeen = -100;
    int weaponArg = 0;
};

TEST_F(DataModelTest, FreshInstallationDefaults) {
    EXPECT_EQ(save->GetGold(), 0);
    EXPECT_EQ(save->GetUseWeaponId(), 0);
    EXPECT_EQ(save->GetWeaponSpeedSkillLevelId(), 1);
    EXPECT_EQ(save->GetWeaponPowerSkillLevelId(), 1);
    EXPECT_EQ(save->GetAudioOpen(), 1);
    EXPECT_EQ(save->GetVibrationOpen(), 1);
    EXPECT_EQ(save->GetABTestValue(), "");
    EXPECT_EQ(data->Gold(), 0);
    EXPECT_EQ(data->WeaponSpeedSkillLevelId(), 1);
}

TEST_F(DataModelTest, WeaponKeysDifferByTheirDigits) {
    save->WriteWeaponUnlockState(3, 1);
    EXPECT_EQ(save->GetWeaponUnlockState(3), 1);
    EXPECT_EQ(save->GetWeaponUnlockState(30), 0);
    EXPECT_EQ(SaveManager::WeaponKey(SaveKeys::WEAPONUNLOCKSTATE_, 1000), "WEAPONUNLOCKSTATE_1000");
    save->WriteWeaponObtainState(5, 1);
    EXPECT_EQ(engine::Settings().GetInt("WEAPONUNOBTAINSTATE_5", 0), 1);
}

TEST_F(DataModelTest, GoldIsReadOnceThenCachedAndWrittenThrough) {
    // Set after SetUp has fetched the manager, yet still seen: gold is loaded on the first Gold()
    // call, not at creation.
    engine::Settings().SetInt("GOLD", 70);
    EXPECT_EQ(data->Gold(), 70);
    engine::Settings().SetInt("GOLD", 999);  // a write behind the cache is not seen
    EXPECT_EQ(data->Gold(), 70);
    data->SetGold(120);
    EXPECT_EQ(engine::Settings().GetInt("GOLD", 0), 120);
}

TEST_F(DataModelTest, SettingGoldEmitsChangeGoldAndHandlersSeeTheNewValue) {
    Record(CTEventType::CHANGE_GOLD);
    data->SetGold(55);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(goldSeen, 55);
}

TEST_F(DataModelTest, GatlingAmmunitionEvents) {
    Record(CTEventType::GATLING_BULLET_NUMBER);
    Record(CTEventType::CHANGE_WEAPON);
    // Zero rounds report the count and nothing more; 200 report the count first and then
    // CHANGE_WEAPON. Comparing whole vectors fixes both the order and the number of events.
    data->SetGatlingBulletNumber(0);
    EXPECT_EQ(events, (std::vector<CTEventType>{CTEventType::GATLING_BULLET_NUMBER}));
    events.clear();
    data->SetGatlingBulletNumber(200);
    EXPECT_EQ(events, (std::vector<CTEventType>{CTEventType::GATLING_BULLET_NUMBER,
                                                CTEventType::CHANGE_WEAPON}));
    EXPECT_EQ(weaponArg, 1000);
    EXPECT_EQ(save->GetGatlingBulletNumber(), 200);
}

TEST_F(DataModelTest, SwitchesAreIndependent) {
    data->SetVibrationOpen(0);
    EXPECT_EQ(data->AudioOpen(), 1);
    EXPECT_EQ(save->GetAudioOpen(), 1);
    data->SetAudioOpen(0);
    EXPECT_EQ(save->GetVibrationOpen(), 0);
    EXPECT_EQ(save->GetAudioOpen(), 0);
}

TEST_F(DataModelTest, TableLookups) {
    ASSERT_NE(data->GetWeaponInfo(3), nullptr);
    EXPECT_EQ(data->GetWeaponInfo(3)->id, 3);
    EXPECT_EQ(data->GetWeaponInfo(42), nullptr);
    ASSERT_NE(data->GetWeaponSpeedInfo(1), nullptr);
    EXPECT_EQ(data->GetWeaponSpeedInfo(10000), nullptr);
    EXPECT_EQ(data->GetWeaponPowerInfo(0), nullptr);
    EXPECT_EQ(data->GetBossInfo("no such boss"), nullptr);
    EXPECT_EQ(data->GetAllWeaponInfo().size(), 9u);
}

TEST_F(DataModelTest, ResurrectionCounts) {
    EXPECT_EQ(data->GetResurrectTimesByLevel(4), 0);
    data->AddResurrectTimesByLevel(4);
    data->AddResurrectTimesByLevel(4);
    EXPECT_EQ(data->GetResurrectTimesByLevel(4), 2);
    data->ResetResurrectTimesByLevel(4);
    EXPECT_EQ(data->GetResurrectTimesByLevel(4), 0);
    data->ResetResurrectTimesByLevel(9);  // absent: stays absent
    EXPECT_EQ(data->resurrectDic.count(9), 0u);
}

TEST_F(DataModelTest, UserModelLevelSurvivesARestart) {
    UserModel::Instance()->SetLevelId(4);
    // Drops the model held in memory, so the level 4 read next has to come from the settings.
    UserModel::Instance()->Dispose();
    EXPECT_EQ(UserModel::Instance()->LevelId(), 4);
    int seen = 0;
    {
        engine::Subscription watch =
            UserModel::Instance()->goldChanged.Subscribe([&](int v) { seen = v; });
        UserModel::Instance()->SetGold(9);
    }
    EXPECT_EQ(seen, 9);
    EXPECT_EQ(engine::Settings().GetInt("gold", 0), 9);
    EXPECT_EQ(engine::Settings().GetInt("GOLD", 0), 0) << "a separate counter from spendable gold";
    UserModel::Instance()->Dispose();
}

TEST_F(DataModelTest, GoldIsNeverNegative) {
    struct Case {
        int saved, read, logLines;
    };
    // -2147481896 is what 2147485400 becomes when it wraps round 32 bits (2147485400 -
    // 4294967296). Both negative saves read as 0 with one log line; 0 and the largest int pass
    // unchanged and silent.
    for (const Case c : {Case{-2147481896, 0, 1}, Case{-5, 0, 1}, Case{0, 0, 0},
                         Case{2147483647, 2147483647, 0}}) {
        SCOPED_TRACE(c.saved);
        engine::Settings().SetInt("GOLD", c.saved);
        // A fresh start reads the save again.
        scene.DestroyImmediate(&DataManager::Instance()->sceneObject());
        // Without a new instance the gold cached in the previous row would be returned. The data
        // pointer from SetUp is dangling from here on, so the test goes through Instance().
        SceneSingletonRegistry::ResetAll();
        engine::LogCapture log;
        EXPECT_EQ(DataManager::Instance()->Gold(), c.read);
        EXPECT_EQ(log.Count("GOLD"), c.logLines);
    }
    DataManager::Instance()->SetGold(-40);
    EXPECT_EQ(DataManager::Instance()->Gold(), 0);
    EXPECT_EQ(engine::Settings().GetInt("GOLD", -1), 0);
}

TEST(Economy, GoldClampsToTheIntRange) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    // 2147483000 + 2000 is 2147485000, above the limit of 2147483647, and is held there. Cut to 32
    // bits first it would be -2147482296 and end as 0, so amounts must stay 64 bits wide up to the
    // clamp.
    const std::pair<int64_t, int> cases[] = {{0, 0},
                                             {300, 300},
                                             {kMax, int(kMax)},
                                             {kMax + 1, int(kMax)},
                                             {int64_t{2147483000} + 2000, int(kMax)},
                                             {-1, 0},
                                             {int64_t{4} * kMax, int(kMax)},
                                             {-kMax - 1, 0}};
    for (auto [amount, gold] : cases)
        EXPECT_EQ(Economy::ClampGold(amount), gold) << amount;
}

TEST(Economy, FormulasOverTableRows) {
    Table::WepShopCfg weapon;
    weapon.shoot_interval = 0.5f;
    weapon.shoot_speed = 60;
    Table::WeaponSpeedSkillCfg speed{2, 100, 0.8f};
    Table::WeaponPowerSkillCfg power{2, 120, 1.25f};
    // The skill factors multiply the weapon's values: 0.5 * 0.8 = 0.4 and 60 * 1.25 = 75. A null
    // row leaves 0.5 as it is.
    EXPECT_FLOAT_EQ(Economy::ShootInterval(weapon, &speed), 0.4f);
    EXPECT_FLOAT_EQ(Economy::BulletSpeed(weapon, &power), 75.0f);
    EXPECT_FLOAT_EQ(Economy::ShootInterval(weapon, nullptr), 0.5f);

    const std::vector<Table::WeaponSpeedSkillCfg> speeds = {
        {1, 0, 1}, {2, 100, 0.9f}, {3, 150, 0.8f}};
    // The price is in the row of the level to be reached: from 1 that is row 2 at 100.
    EXPECT_EQ(Economy::NextSpeedUpgradePrice(speeds, 1), 100);
    EXPECT_EQ(Economy::NextSpeedUpgradePrice(speeds, 3), std::nullopt) << "at the maximum";

    const std::vector<Table::OfflineCfg> offline = {{1, 0, 1.5f}, {2, 200, 2.0f}};
    EXPECT_EQ(Economy::NextOfflineUpgradePrice(offline, 1), 200);
    EXPECT_EQ(Economy::NextOfflineUpgradePrice(offline, 2), std::nullopt);
    // 1.5 * 125 * 10 = 1875. At the same rate 600 would give 9000 and meets the cap, while level 7
    // has no row and earns 0.
    EXPECT_FLOAT_EQ(Economy::OfflineEarnings(offline, 1, 125), 1875.0f);
    EXPECT_FLOAT_EQ(Economy::OfflineEarnings(offline, 1, 600), Economy::kOfflineEarningsCap);
    EXPECT_FLOAT_EQ(Economy::OfflineEarnings(offline, 7, 10), 0.0f);
}

}  // namespace
