/*
 * Follows start-up from the loading scene to the first level, and checks what is chosen on the
 * way. The loader waits for the SDK, takes over the remote test values and loads the game scene,
 * where GameLaunch adds the services and Game enters a level. Test values, the ready flag,
 * settings and service instances are shared by the whole process, so SetUp() clears them before a
 * test builds anything. Tests that depend on a stored value write it before loading the game
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/platform/analytics.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/platform/settings_service.h"
#include "game/base/cfg.h"
#include "game/base/event_manager.h"
#include "game/data/data_manager.h"
#include "game/data/user_model.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_launch.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/scenes.h"
#include "game/game_flow/sdk_launch.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    // Also called from inside a test loop, so it must work on a scene that has already been used.
    // The empty store is installed before UserModel::Instance() is touched, because TearDown()
    // leaves a null one behind; disposing the model keeps an earlier test's data out.
    void SetUp() override {
        SceneSingletonRegistry::ResetAll();
        LoadManager::ResetForTests();
        engine::PublisherSdk::Instance().Reset();
        engine::Analytics::Instance().Reset();
        Cfg::ABTestDefault_value = "311111";
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        UserModel::Instance()->Dispose();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
    }
    void TearDown() override { engine::InstallSettings(nullptr); }
    // The SDK is stepped before the scene, so components see its state for the same tick.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::PublisherSdk::Instance().Update();
            scene.Frame(1.0f / 60);
        }
    }
    // SdkLaunch goes on the same object, ahead of the loader. The keys and the target scene are
    // set after AddComponent but before any frame runs.
    LoadManager* MakeLoader(std::vector<std::string> keys) {
        auto* o = scene.CreateObject("Loading");
        o->AddComponent<SdkLaunch>();
        auto* load = o->AddComponent<LoadManager>();
        load->ABTestKeys = std::move(keys);
        load->loadScene = Scenes::kGame;
        return load;
    }
    engine::Scene scene;
};

TEST_F(StartupTest, CaptionCyclesThroughTheFourTipsAndWraps) {
    LoadManager load;
    std::vector<std::string> shown;
    load.loadText = [&](const std::string& s) { shown.push_back(s); };
    // Five steps through four captions, so the last one shows the wrap back to "LOADING".
    for (int i = 0; i < 5; ++i)
        load.UpdateText();
    EXPECT_EQ(shown, (std::vector<std::string>{"LOADING", "LOADING.", "LOADING..", "LOADING...",
                                               "LOADING"}));
}

TEST_F(StartupTest, NoKeysMeansTheGameSceneLoadsAsSoonAsTheSdkIsReadyWithDefaults) {
    MakeLoader({});
    // One frame is too early for the SDK, so no scene is active yet; 13 frames in total are
    // enough.
    Frames(1);
    EXPECT_EQ(scene.activeSceneName(), "");
    Frames(12);
    EXPECT_EQ(scene.activeSceneName(), Scenes::kGame);
    EXPECT_EQ(LoadManager::GetABTestValueByKey("ABCDtest", Cfg::ABTestDefault_value), "311111");
    EXPECT_EQ(Table::LevelCfg::FileName(), "LevelCfg_341.json");
    EXPECT_EQ(Table::WepShopCfg::FileName(), "WepShopCfg_Slow.json");
}

TEST_F(StartupTest, WithoutTheSdkTheLoadingSceneWaitsForever) {
    auto* load = MakeLoader({});
    // The loader and SdkLaunch share one object, so this removes both. The second loader then gets
    // no SdkLaunch beside it.
    scene.Destroy(&load->sceneObject().GetComponent<SdkLaunch>()->sceneObject());
    engine::PublisherSdk::Instance().Reset();  // never initialised, never ready
    auto* o = scene.CreateObject("Loading2");
    o->AddComponent<LoadManager>()->loadScene = Scenes::kGame;
    // 200 frames are over 3 seconds, against the 13 frames that suffice when the SDK is running.
    Frames(200);
    EXPECT_EQ(scene.activeSceneName(), "");
}

// An empty string means that the dimension is expected to stay unset.
struct DimensionCase {
    int remote;
    std::string dim01, dim02;
};

// A last digit of 2 goes to dimension 01 (302) and a last digit of 1 to dimension 02 (311111, and
// also -1). 5 matches neither, yet its text is still stored in ABTestDirt.
TEST_F(StartupTest, TestGroupIsReportedByTheLastDigit) {
    const DimensionCase cases[] = {
        {302, "302", ""}, {311111, "", "311111"}, {5, "", ""}, {-1, "", "-1"}};
    for (const auto& c : cases) {
        LoadManager::ResetForTests();
        engine::Analytics::Instance().Reset();
        engine::PublisherSdk::Instance().SetRemoteValue("ABCDtest", c.remote);
        // Set by hand after the reset, since no SdkLaunch runs here to do it.
        LoadManager::isSdkReady = true;
        LoadManager load;
        load.ABTestKeys = {"ABCDtest"};
        auto* holder = scene.CreateObject("holder");
        auto* live = holder->AddComponent<LoadManager>();
        live->ABTestKeys = {"ABCDtest"};
        live->loadScene = "Nowhere";
        live->UpdateRemoteConfigs();
        EXPECT_EQ(engine::Analytics::Instance().customDimension01(), c.dim01) << c.remote;
        EXPECT_EQ(engine::Analytics::Instance().customDimension02(), c.dim02) << c.remote;
        EXPECT_EQ(LoadManager::ABTestDirt["ABCDtest"], std::to_string(c.remote));
    }
}

// The index counts from 0: in the six digits of "311111", 5 is the last one and 6 gives no value.
// A stored "-1" counts as no value, so the caller's default comes back.
TEST_F(StartupTest, DigitLookup) {
    EXPECT_EQ(LoadManager::GetABTestValueByKeyAndIdx("ABCDtest", "311111", 5), "1");
    EXPECT_EQ(LoadManager::GetABTestValueByKeyAndIdx("ABCDtest", "311111", 6), std::nullopt);
    LoadManager::ABTestDirt["ABCDtest"] = "-1";
    EXPECT_EQ(LoadManager::GetABTestValueByKey("ABCDtest", "d"), "d");
}

TEST_F(StartupTest, GameLaunchAddsTheServicesInOrderAndEntersTheFirstLevel) {
    scene.LoadScene(Scenes::kGame);
    GameLaunch* launch = GameLaunch::Existing();
    ASSERT_NE(launch, nullptr);
    std::vector<std::string> names;
    // The expected list is in order of adding, so moving a service in the launch sequence fails
    // this test even if every service is still there.
    for (const auto& c : launch->sceneObject().components())
        names.push_back(c->TypeName());
    EXPECT_EQ(names,
              (std::vector<std::string>{"GameLaunch", "ResManager", "SaveManager", "EventManager",
                                        "DataManager", "AudioManager", "UIManager", "Game"}));
    Frames(1);
    EXPECT_EQ(Game::Instance()->GetState(), GameState::Ready);
    EXPECT_EQ(scene.time().targetFrameRate, 60);
    // First run with no "GunType": weapon 3, unlocked and obtained, default shop order.
    DataManager* data = DataManager::Instance();
    EXPECT_EQ(data->UseWeaponID(), 3);
    EXPECT_EQ(data->GetWeaponUnlockState(3), 1);
    EXPECT_EQ(data->GetWeaponObtainState(3), 1);
    EXPECT_EQ(data->ShopOrders(), Game::kDefaultOrder);
}

// The saved id wins over the "GunType" value: 7 stays in use and weapon 5 stays locked.
TEST_F(StartupTest, LaterRunsKeepTheChosenWeapon) {
    LoadManager::ABTestDirt["GunType"] = "FishGun";
    engine::Settings().SetInt("USEWEAPONID", 7);
    scene.LoadScene(Scenes::kGame);
    Frames(1);
    EXPECT_EQ(DataManager::Instance()->UseWeaponID(), 7);
    EXPECT_EQ(DataManager::Instance()->GetWeaponUnlockState(5), 0);
}

TEST_F(StartupTest, HideLevelIsEmittedOnceWhenTheRunEnds) {
    scene.LoadScene(Scenes::kGame);
    Frames(1);
    int hides = 0;
    EventManager::Instance()->On(CTEventType::HIDE_LEVEL,
                                 CallBack([&](const EventArgs&) { ++hides; }));
    Game* game = Game::Instance();
    game->SetState(GameState::End);
    // Repeating the same state must not emit again, which keeps the count at 1.
    game->SetState(GameState::End);
    EXPECT_EQ(hides, 1);
}

struct PopupCase {
    std::string ab;
    // Counts from 0, so 1 is the second level and 9 the tenth.
    int levelId;
    int fristGatling;
    int expectedWindows;
};

// With a value ending in 2, level 1 opens the panel while the flag is 0 and not once it is 1, but
// level 9 opens it even with the flag at 1. "311111" and "3" never open it.
TEST_F(StartupTest, WeaponPanelOpensOnTheSecondAndEveryTenthLevel) {
    const PopupCase cases[] = {{"311112", 0, 0, 0}, {"311112", 1, 0, 1}, {"311112", 1, 1, 0},
                               {"311112", 9, 1, 1}, {"311111", 9, 0, 0}, {"3", 9, 0, 0}};
    for (const auto& c : cases) {
        // Gives each row an empty store and cleared statics; otherwise the level and flag of the
        // previous row would still be there.
        SetUp();
        engine::Settings().SetInt("levelId0", c.levelId);
        engine::Settings().SetInt("FristGatlingBullet", c.fristGatling);
        engine::Settings().SetString("ABTESTVALUE", c.ab);
        scene.LoadScene(Scenes::kGame);
        int windows = 0;
        // The EventManager arrives with the game scene, so the listener can be added no earlier
        // than here, and it must be in place before the frames that may open the panel.
        EventManager::Instance()->On(CTEventType::SHOW_WINDOW, CallBack([&](const EventArgs& a) {
                                         if (std::any_cast<std::string>(a.at(0)) == "weapon_ui")
                                             ++windows;
                                     }));
        Frames(30);
        EXPECT_EQ(windows, c.expectedWindows) << c.ab << " level " << c.levelId;
        scene.LoadScene("LoadingScene");
        // The services outlive a scene change, so the roots are destroyed by hand. Flushing
        // removes them now, before the next SetUp() and before the listener's reference to windows
        // goes out of scope.
        for (auto* root : scene.RootObjects())
            scene.Destroy(root);
        scene.FlushDestroyed();
    }
}

TEST_F(StartupTest, EnterLevelStopsAPendingDelayedAction) {
    scene.LoadScene(Scenes::kGame);
    Frames(1);
    Game* game = Game::Instance();
    bool fired = false;
    game->delayedActions.push_back(scene.routines().Delay(game, 1.5f, [&] { fired = true; }));
    game->EnterLevel();
    // 120 frames are 2 seconds, past the 1.5 second delay, so an action that was not stopped would
    // have fired.
    Frames(120);
    EXPECT_FALSE(fired);
}

}  // namespace
