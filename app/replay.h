#pragma once
// Recording a run and playing it back. A recording holds what shapes a run: the seed, the
// tester switch's level, the remote A/B values in effect, the save's values at the start, the
// screen size, and every frame's time step when frames were not whole 1/60 s; then every
// touch the touch layer handled with its frame number; then how the run ended: its result line
// and a digest of the scene. Playing back runs headless on a save in memory (the user's save is
// never touched) and checks that the run ends the same way.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "engine/ads/local_ads.h"
#include "engine/input/touch.h"

namespace engine {
class Scene;
}

// Exit code of a replay that did not end the way its recording did.
inline constexpr int kExitReplayDiffers = 4;

// What the scene holds: live objects, and a hash of their names and positions that does not
// depend on the order they are met in.
struct SceneDigest {
    int64_t objects = 0;
    uint64_t positions = 0;
    bool operator==(const SceneDigest&) const = default;
};
SceneDigest DigestScene(const engine::Scene& scene);

struct RecordedTouch {
    int64_t frame = 0;  // the frame (from 1) whose touch dispatch handled it
    engine::TouchEvent event;
};

struct ScreenChange {
    int64_t frame = 1;  // from this frame on
    int width = 540;
    int height = 960;
};

struct Recording {
    // The command line of the recorded run, for people reading the file; a replay takes what
    // shapes the run from the fields below.
    std::vector<std::string> commandLine;
    uint64_t seed = 1;
    int level = 0;  // the tester switch; 0 = the saved level
    std::map<std::string, int> remote;
    bool tester = false;                      // the testers' level-select window
    engine::LocalAdSettings ads;              // how the rewarded videos behaved
    std::map<std::string, int64_t> saveInts;  // the save at the start
    std::map<std::string, std::string> saveTexts;
    std::vector<ScreenChange> screens;
    std::vector<double> frameTimes;  // empty: every frame is 1/60 s
    std::vector<RecordedTouch> touches;
    int64_t frames = 0;
    std::string result;  // the run's result line
    SceneDigest digest;  // the scene after the last frame
};

std::string RecordingToJson(const Recording& recording);
// Null with `error` naming the field that is missing or wrong.
std::optional<Recording> RecordingFromJson(std::string_view text, std::string& error);

// Records a run into a file: Begin once the save and remote values are in place, BeforeFrame
// before every frame's scene work, End with the run's result line after the last frame.
class RunRecorder {
public:
    RunRecorder(std::filesystem::path file, std::vector<std::string> commandLine,
                const Options& options);
    void Begin(engine::Scene& scene);
    void BeforeFrame(engine::Scene& scene, int64_t frame, double dt);
    // Writes the file; false with a log line when it cannot.
    bool End(engine::Scene& scene, const std::string& result, int64_t frames);

private:
    std::filesystem::path file_;
    Recording recording_;
    int64_t frame_ = 0;
    bool variableFrames_ = false;
};

// Plays the recording in `options.replay` headless, writes its result line to `summary` and
// returns kExitOk when it ended as recorded, kExitReplayDiffers (with a log line saying how)
// when not, kExitBadCommandLine when the file cannot be read, kExitBadContent as a run does.
int RunReplay(const Options& options, std::ostream& summary);
