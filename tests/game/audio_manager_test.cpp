/*
 * Checks that the audio manager plays a normal sound only while the saved audio switch is on, and
 * that it tells sounds that exist from ones that don't. The fixture gives each test fresh
 * singletons, in-memory settings and the shipped assets.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/platform/settings_service.h"
#include "game/data/data_manager.h"
#include "game/game_flow/audio_manager.h"

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene is new for each test, so singletons kept from an earlier one are dropped
        // before Instance() is called below.
        SceneSingletonRegistry::ResetAll();
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        scene.MakeCurrent();
        audio = AudioManager::Instance();
    }
    void TearDown() override { engine::InstallSettings(nullptr); }
    engine::Scene scene;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, PlaysOnItsNormalSourceOnlyWhenSoundIsOn) {
    ASSERT_TRUE(audio->normalAudioSource);
    ASSERT_TRUE(audio->bgAudioSource);
    EXPECT_NE(audio->normalAudioSource.Get(), audio->bgAudioSource.Get());
    // The same sound is played with the switch off and then on, so only the switch can explain the
    // difference.
    DataManager::Instance()->SetAudioOpen(0);
    audio->PlayNormalSound("buttonClick");
    EXPECT_FALSE(audio->normalAudioSource->isPlaying());
    DataManager::Instance()->SetAudioOpen(1);
    audio->PlayNormalSound("buttonClick");
    EXPECT_TRUE(audio->normalAudioSource->isPlaying());
    EXPECT_TRUE(audio->LoadSound("warning"));
    EXPECT_FALSE(audio->LoadSound("no_such_sound"));
}

}  // namespace
