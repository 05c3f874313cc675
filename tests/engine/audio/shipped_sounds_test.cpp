/*
 * Checks the sound files in the source tree's assets directory: that they load without a log line,
 * stay within limits of length, level and total size, differ from one another, and can overlap
 * without leaving the unit range. The name list is the single input for all of the tests, so a new
 * sound is covered once it is added there. The fixture points the process-wide asset root at the
 * real assets and empties the clip cache on both sides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Every clip the game plays by name, and the ones its templates' sources carry.
const std::vector<std::string>& ShippedSounds() {
    // Built on first use and then shared by reference. Each entry has to match the file name under
    // Audios letter for letter, without the extension.
    static const std::vector<std::string> names = {
        "buttonClick",   "warning",    "weapon_1",   "weapon_2",  "weapon_3",
        "weapon_4",      "weapon_5",   "weapon_6",   "weapon_7",  "weapon_8",
        "weapon_1000",   "organArrow", "organGrind", "gaintFoot", "hitBody",
        "hitHead",       "hitIron",    "hitArmor",   "explosion", "trapWhoosh",
        "missileLaunch", "nailStick",  "coin",       "win",       "fail",
    };
    return names;
}

class ShippedSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = AssetRoot();
        SetAssetRoot(fs::path(engine::BuildSourceDir()) / "assets");
        // Clips cached under another asset root would otherwise be returned for the same paths.
        AudioClips::ReleaseAll();
    }
    void TearDown() override {
        AudioClips::ReleaseAll();
        SetAssetRoot(previousRoot);
    }
    fs::path previousRoot;
};

TEST_F(ShippedSoundsTest, EveryNamedSoundExistsLoadsAndIsShortAndClean) {
    LogCapture log;
    uintmax_t bytes = 0;
    for (const std::string& name : ShippedSounds()) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = AudioClips::Load("Audios/" + name);
        // Fatal, because the checks below dereference the clip.
        ASSERT_TRUE(clip);
        bytes += fs::file_size(AssetPath("Audios/" + name + ".wav"));
        EXPECT_LE(clip->length(), name == "win" ? 2.5f : 1.5f);
        EXPECT_GT(clip->length(), 0.03f);
        float peak = 0;
        for (float s : clip->samples())
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f) << "audible";
        EXPECT_LT(peak, 0.99f) << "leaves headroom";
        // A first or last sample far from zero is a jump from or to silence, which is heard as a
        // click.
        EXPECT_LT(std::abs(clip->samples().front()), 0.01f) << "starts without a click";
        EXPECT_LT(std::abs(clip->samples().back()), 0.01f) << "ends without a click";
    }
    // The streamed message is evaluated only on failure, when there is at least one line, so
    // front() is valid.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // 2u << 20 is 2 MiB, for all the files together.
    EXPECT_LT(bytes, 2u << 20);
}

TEST_F(ShippedSoundsTest, NoTwoSoundsAreTheSame) {
    std::vector<AudioClipPtr> clips;
    for (const std::string& name : ShippedSounds())
        clips.push_back(AudioClips::Load("Audios/" + name));
    for (size_t a = 0; a < clips.size(); ++a) {
        for (size_t b = a + 1; b < clips.size(); ++b) {
            ASSERT_TRUE(clips[a] && clips[b]);
            // Compares the samples and not the pointers, since a file copied under a second name
            // would load as a separate clip.
            EXPECT_NE(clips[a]->samples(), clips[b]->samples())
                << ShippedSounds()[a] << " and " << ShippedSounds()[b];
        }
    }
}

TEST_F(ShippedSoundsTest, TwentyOverlappingSoundsDoNotClip) {
    AudioMixer mixer;
    NullAudioBackend out{mixer};
    for (size_t i = 0; i < 20; ++i)
        mixer.Play(AudioClips::Load("Audios/" + ShippedSounds()[i % ShippedSounds().size()]));
    float peak = 0;
    // 100 blocks of 512 frames cover about 1.16 s at 44100 Hz, with all the sounds started
    // together.
    for (int block = 0; block < 100; ++block) {
        for (float s : out.Mix(512))
            peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.5f);
}

}  // namespace
