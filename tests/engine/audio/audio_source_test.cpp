/*
 * Drives source and listener components through a real scene and the process-wide mixer, with a
 * null backend instead of a sound device. Time moves only when a test asks: scene.Frame runs the
 * components, and out.Mix or out.Advance pulls audio. A changed field therefore needs a scene
 * frame to reach its voice and then some mixed audio before the new level is heard. Because the
 * mixer is shared, the fixture silences it before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/wav.h"
#include "engine/core/asset_paths.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Quiet();
        std::string tmpl = (fs::temp_directory_path() / "pinfall-src-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        previousRoot = AssetRoot();
        SetAssetRoot(root);
        fs::create_directories(root / "Audios");
        // 4410 samples at 44100 Hz last 0.1 s. The constant 0.5 makes the expected output simply
        // 0.5 times the gains, whichever frame is read.
        ASSERT_TRUE(WriteWav16(root / "Audios/hum.wav", std::vector<float>(4410, 0.5f), 1, 44100));
        AudioClips::ReleaseAll();
    }
    void TearDown() override {
        Quiet();
        AudioClips::ReleaseAll();
        SetAssetRoot(previousRoot);
        fs::remove_all(root);
    }
    // Leaves the shared mixer silent for the next test.
    void Quiet() {
        // StopAll fades voices out instead of cutting them, so audio has to be mixed past the fade
        // before they are gone.
        mixer.StopAll();
        out.Advance(0.05f);
    }
    // Mono level on the left channel of the next frame.
    float Left() { return out.Mix(1)[0]; }
    float Right() { return out.Mix(1)[1]; }

    AudioSource* Source(const char* name = "speaker") {
        SceneObject* o = scene.CreateObject(name);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = "Audios/hum";
        return s;
    }

    AudioMixer& mixer = Audio::Mixer();
    // Built from the mixer reference, which therefore has to be declared above it.
    NullAudioBackend out{mixer};
    fs::path root, previousRoot;
    Scene scene;
};

TEST_F(AudioSourceTest, PlaysItsClipByResourcePath) {
    AudioSource* s = Source();
    s->volume = 0.5f;
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->GetClip(), AudioClips::Load("Audios/hum"));
    // Clip level 0.5 times source volume 0.5 gives 0.25.
    EXPECT_NEAR(Left(), 0.25f, 1e-3);
    out.Advance(0.2f);  // the clip lasts 0.1 s
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsAndPlayOneShotLayersOver) {
    AudioSource* s = Source();
    s->volume = 0.2f;  // three layers stay under the limiter's threshold
    s->Play();
    s->Play();
    // Mixing 441 frames lets the replaced voice fade out before the count, while the 4410-frame
    // clip is still sounding.
    out.Advance(0.01f);
    EXPECT_EQ(mixer.ActiveVoices(), 1) << "the second Play replaced the first";
    s->PlayOneShot();
    s->PlayOneShot(AudioClips::Load("Audios/hum"), 0.5f);
    EXPECT_EQ(mixer.ActiveVoices(), 3);
    // Play and the plain one-shot each give 0.5 * 0.2 = 0.1. The last one-shot's own scale of 0.5
    // multiplies the source volume, which gives 0.05.
    EXPECT_NEAR(Left(), 0.1f + 0.1f + 0.05f, 1e-3);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    out.Advance(0.01f);
    EXPECT_EQ(mixer.ActiveVoices(), 0) << "Stop silences the one-shots too";
}

TEST_F(AudioSourceTest, StopsWhenDestroyedOrDisabled) {
    AudioSource* a = Source("a");
    a->volume = 0.3f;
    a->loop = true;
    a->Play();
    AudioSource* b = Source("b");
    b->volume = 0.3f;
    b->loop = true;
    b->Play();
    b->PlayOneShot();
    EXPECT_EQ(mixer.ActiveVoices(), 3);

    scene.Destroy(&a->sceneObject());
    // A scene frame and a short mix follow Destroy, so the removal and the voice's fade are both
    // over before counting. The two voices left are b's loop and its one-shot.
    scene.Frame(0.02f);
    out.Advance(0.01f);
    EXPECT_EQ(mixer.ActiveVoices(), 2);

    // Deactivation takes effect without a scene frame and stops the one-shot as well as the loop.
    b->sceneObject().SetActive(false);
    out.Advance(0.01f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(Left(), 0.0f);
    b->Play();
    EXPECT_EQ(mixer.ActiveVoices(), 0) << "an inactive source cannot play";
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheObjectBecomesActive) {
    SceneObject* o = scene.CreateObject("ambience");
    // The object is inactive while the component is added, so clip and loop are already set when
    // it wakes. No scene frame runs before the check, so activation itself has to start the sound.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = "Audios/hum";
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());

    SceneObject* quiet = scene.CreateObject("quiet");
    quiet->SetActive(false);
    auto* q = quiet->AddComponent<AudioSource>();
    q->clip = "Audios/hum";
    q->playOnAwake = false;
    quiet->SetActive(true);
    EXPECT_FALSE(q->isPlaying());
}

TEST_F(AudioSourceTest, FieldChangesReachTheSoundingVoice) {
    AudioSource* s = Source();
    s->loop = true;
    s->Play();
    EXPECT_NEAR(Left(), 0.5f, 1e-3);
    // Assigning the field does not touch the voice by itself. The scene frame passes the value on,
    // and the 441 mixed frames let the gain glide to 0.5 * 0.2 = 0.1.
    s->volume = 0.2f;
    scene.Frame(0.02f);
    out.Advance(0.01f);
    EXPECT_NEAR(Left(), 0.1f, 1e-3);
}

TEST_F(AudioSourceTest, MissingClipOrNoClipPlaysNothing) {
    AudioSource* s = Source();
    s->clip = "Audios/absent";
    LogCapture log;
    s->Play();
    s->PlayOneShot();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    // Two attempts leave one line, because the clip cache remembers the failed load.
    EXPECT_EQ(log.Count("Audios/absent.wav"), 1);
    s->clip.clear();
    s->Play();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, SetClipNamesTheClipSoCopiesFindIt) {
    ComponentRegistry::Register<AudioSource>();
    AudioSource* s = Source();
    // Emptying the name first proves that SetClip fills it in. The copy then resolves that name
    // through the cache and gets the very same clip object.
    s->clip.clear();
    s->SetClip(AudioClips::Load("Audios/hum"));
    EXPECT_EQ(s->clip, "Audios/hum");
    SceneObject* copy = scene.Instantiate(s->sceneObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetClip(), s->GetClip());
}

TEST_F(AudioSourceTest, PositionedSourcePansTowardsItsSideOfTheListener) {
    SceneObject* ears = scene.CreateObject("camera");
    ears->AddComponent<AudioListener>();
    ASSERT_EQ(AudioListener::Main(), ears->GetComponent<AudioListener>());
    AudioSource* s = Source();
    s->loop = true;
    s->spatialBlend = 1;
    s->transform().SetPosition({4, 0, 0});  // to the listener's right, 4 m away
    s->Play();
    out.Advance(0.01f);
    auto frame = out.Mix(1);
    EXPECT_LT(frame[0], frame[1]);
    // At 4 m the gain is 1/4, so the right channel carries 0.125. Panning lowers the far channel
    // only, so the near one shows the distance gain alone.
    EXPECT_NEAR(frame[1], 0.5f * 0.25f, 1e-3) << "inverse-distance fall-off from 1 m";

    // With no spatial blend the position stops mattering, and both channels return to the clip's
    // full 0.5.
    s->spatialBlend = 0;
    scene.Frame(0.02f);
    out.Advance(0.01f);
    frame = out.Mix(1);
    EXPECT_NEAR(frame[0], 0.5f, 1e-3);
    EXPECT_NEAR(frame[1], 0.5f, 1e-3);

    scene.Destroy(ears);
    scene.Frame(0.02f);
    // Main is global state, so it has to become null with the listener's destruction, or later
    // sources would use a dead object.
    EXPECT_EQ(AudioListener::Main(), nullptr);
}

TEST_F(AudioSourceTest, ComponentsAreCreatableByName) {
    RegisterAudioComponents();
    // The returned owner is a temporary that dies at the end of the statement, so the cast pointer
    // may be compared here but not kept.
    EXPECT_NE(dynamic_cast<AudioSource*>(ComponentRegistry::Create("AudioSource").get()), nullptr);
    EXPECT_NE(dynamic_cast<AudioListener*>(ComponentRegistry::Create("AudioListener").get()),
              nullptr);
}

}  // namespace
