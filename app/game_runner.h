#pragma once
// Runs the game from start-up to the last frame: checks the content, opens the save, plays the
// loading scene into the game scene, and reports the outcome.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/command_line.h"

namespace engine {
class Renderer;
class Scene;
class Window;
}  // namespace engine
struct Recording;
class RunRecorder;

// The renderer of a window that shows play, warmed up: every surface program and blend state
// drawn once and the sprite sheets uploaded, so the first frames neither compile nor upload.
std::unique_ptr<engine::Renderer> RendererForPlay(engine::Window& window);

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitBadContent = 3;

// The same run a frame at a time, for a frame loop that someone else drives (the browser's).
class GameSession {
public:
    GameSession();
    ~GameSession();
    // Start-up; an exit code, kExitOk when frames may be played. `pacedByCaller`: the
    // caller's loop waits for the next frame itself (the browser's animation frames).
    int Start(const Options& options, bool pacedByCaller = false);
    // Start-up for playing `recording` back headless on a save in memory: its frames, its
    // touches on the frames they came in, its screen size and frame steps.
    int StartReplay(const Recording& recording, bool stats);
    // One frame without waiting; false once the run is over (window closed, frames played).
    bool Frame();
    // Frames until the run is over, paced as the options ask.
    void RunToEnd();
    // Writes the one-line outcome and shuts everything down.
    void Finish(std::ostream& summary);
    // The outcome line so far: scene, game state, level, gold, frames (what a recording
    // keeps), then what the options add (screenshot, frame statistics).
    std::string SummaryLine() const;
    std::string ResultLine() const;
    // The running scene; null before Start and after Finish.
    engine::Scene* scene() const;

private:
    struct State;
    int StartWith(const Options& options, bool pacedByCaller, const Recording* replay);
    std::unique_ptr<State> state_;
};

int RunGame(const Options& options, std::ostream& summary);

// The outcome line's JSON: scene, game state, level (the tester switch's `startLevel`, else the
// saved one), gold, frames.
nlohmann::json ResultJson(const engine::Scene& scene, int startLevel, int64_t frames);

// The remote A/B values: the data folder's remote_config.json, then the command line's --ab
// values over them.
void ApplyRemoteValues(const Options& options, const std::filesystem::path& dataDir);

// The start-up check of the content under the asset root, before the save is opened: every
// table, then every template a run needs. Logs one "bad content" line per problem; false
// when the program must stop with kExitBadContent.
bool ContentIsSound();

// Forgets every process-wide piece of game state, so a second run in the same process starts
// like a fresh launch.
void ResetProcessState();
