// The analytics and social SDKs start once per process from the loading scene; loading it
// again leaves one helper; tracking flags follow the permission; a failed social start logs.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/analytics.h"
#include "engine/platform/settings_service.h"
#include "engine/platform/social_sdk.h"
#include "game/base/scene_singleton.h"
#include "game/data/user_model.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/scenes.h"
#include "game/services/sdk_helper.h"

namespace {

class SdkHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneSingletonRegistry::ResetAll();
        LoadManager::ResetForTests();
        engine::Analytics::Instance().Reset();
        engine::SocialSdk::Instance().Reset();
        // This flag is static and would carry over from an earlier test, making the helper look
        // already started, so it is cleared both before and after.
        SdkHelper::_isInitAnalytics = false;
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        UserModel::Instance()->Dispose();
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
    }
    void TearDown() override {
        SdkHelper::_isInitAnalytics = false;
        engine::SocialSdk::Instance().Reset();
        engine::InstallSettings(nullptr);
    }
    // Counts the recorded events with this name. An entry without an "event" field reads as an
    // empty string instead of throwing.
    int Events(const char* name) {
        int n = 0;
        for (const auto& e : engine::Analytics::Instance().recent())
            if (e.value("event", "") == name) ++n;
        return n;
    }
    engine::Scene scene;
};

TEST_F(SdkHelperTest, StartsBothOnceAndLoadingTheFirstSceneAgainKeepsOne) {
    scene.LoadScene(Scenes::kLoading);
    // The helper starts the SDKs as the scene runs, so a frame has to pass before the checks.
    scene.Frame(1.0f / 60);
    ASSERT_EQ(scene.FindObjectsOfType<SdkHelper>().size(), 1u);
    EXPECT_TRUE(SdkHelper::_isInitAnalytics);
    engine::SocialSdk& social = engine::SocialSdk::Instance();
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_FALSE(social.advertiserTracking()) << "no tracking permission on this platform";
    EXPECT_FALSE(social.autoLogAppEvents());
    EXPECT_FALSE(social.advertiserIdCollection());
    EXPECT_EQ(social.activations(), 1);

    // The second load brings in another helper. Two frames give it time to remove itself, and the
    // counts of one below show that it started nothing on the way out.
    scene.LoadScene(Scenes::kLoading);
    scene.Frame(1.0f / 60);
    scene.Frame(1.0f / 60);
    EXPECT_EQ(scene.FindObjectsOfType<SdkHelper>().size(), 1u) << "the second copy removed itself";
    EXPECT_EQ(Events("analytics_initialized"), 1);
    EXPECT_EQ(social.initCalls(), 1);
}

TEST_F(SdkHelperTest, TrackingFlagsFollowThePermissionAndAFailedStartIsLogged) {
    engine::SceneObject* o = scene.CreateObject("sdk");
    auto* helper = o->AddComponent<SdkHelper>();
    engine::SocialSdk& social = engine::SocialSdk::Instance();
    // The failure applies to the next start alone, which is why the second try further down
    // succeeds without any reset.
    social.FailNextInit();
    {
        // The capture lives in its own block, so it covers just the denied start.
        engine::LogCapture log;
        helper->OnTrackingDenied();
        EXPECT_EQ(log.Count("social SDK failed"), 1);
    }
    EXPECT_TRUE(SdkHelper::_isInitAnalytics) << "analytics start whatever the social SDK does";
    EXPECT_EQ(social.activations(), 0);
    helper->OnTrackingAuthorized();  // a second try, allowed this time
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_TRUE(social.advertiserTracking());
    EXPECT_TRUE(social.autoLogAppEvents());
    EXPECT_TRUE(social.advertiserIdCollection());
    EXPECT_EQ(social.activations(), 1);
    // The SDK is already running here, so this call adds an activation, from 1 to 2, without
    // needing another permission answer.
    helper->InitSocial();
    EXPECT_EQ(social.activations(), 2) << "once started, each call reports an activation";
    // False stops the game clock and true sets it going again at normal speed.
    helper->OnHideGame(false);
    EXPECT_FLOAT_EQ(scene.time().timeScale, 0);
    helper->OnHideGame(true);
    EXPECT_FLOAT_EQ(scene.time().timeScale, 1);
}

}  // namespace
