/*
 * Tests the clip cache against throwaway WAV files in a temporary directory that stands in as the
 * asset root. Root and cache are shared by the whole process, so the fixture saves the old root,
 * empties the cache before and after each test, and restores both. Tests write a file, load it by
 * resource path, then change the disk to see whether the cache or the file answers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_clips.h"
#include "engine/audio/wav.h"
#include "engine/core/asset_paths.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pinfall-clips-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
        root = mkdtemp(tmpl.data());
        previousRoot = AssetRoot();
        SetAssetRoot(root);
        AudioClips::ReleaseAll();
        fs::create_directories(root / "Audios");
    }
    void TearDown() override {
        AudioClips::ReleaseAll();
        SetAssetRoot(previousRoot);
        fs::remove_all(root);
    }
    void Write(const std::string& file, int rate = 44100) {
        const std::vector<float> s(64, 0.25f);
        ASSERT_TRUE(WriteWav16(root / file, s, 1, rate));
    }
    fs::path root, previousRoot;
};

TEST_F(AudioClipsTest, LoadsByResourcePathOnceAndConvertsToTheMixerRate) {
    Write("Audios/shot.wav", 22050);
    AudioClipPtr a = AudioClips::Load("Audios/shot");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "Audios/shot");
    EXPECT_EQ(a->sampleRate(), 44100);
    // 64 frames at 22050 Hz become 128 at 44100 Hz, so the duration stays the same.
    EXPECT_EQ(a->frames(), 128);
    EXPECT_TRUE(AudioClips::IsCached("Audios/shot"));
    fs::remove(root / "Audios/shot.wav");
    EXPECT_EQ(AudioClips::Load("Audios/shot"), a) << "served from the cache";
}

TEST_F(AudioClipsTest, PathWithExtensionReadsTheSameFile) {
    Write("Audios/click.wav");
    EXPECT_EQ(AudioClips::FileOf("Audios/click"), "Audios/click.wav");
    EXPECT_EQ(AudioClips::FileOf("Audios/click.wav"), "Audios/click.wav");
    EXPECT_TRUE(AudioClips::Load("Audios/click.wav"));
}

TEST_F(AudioClipsTest, MissingClipLogsOnceAndReleaseRetries) {
    LogCapture log;
    EXPECT_FALSE(AudioClips::Load("Audios/none"));
    EXPECT_FALSE(AudioClips::Load("Audios/none"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find((root / "Audios/none.wav").string()), std::string::npos);

    // The file now exists, yet the remembered failure still answers until Release drops that
    // entry.
    Write("Audios/none.wav");
    EXPECT_FALSE(AudioClips::Load("Audios/none")) << "the failure is remembered";
    AudioClips::Release("Audios/none");
    EXPECT_TRUE(AudioClips::Load("Audios/none"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
