/*
 * Takes a run from a clean process state to its one-line summary. Normal runs and replays share
 * one start-up path: it resets the global state, checks the content, installs settings and ads,
 * opens a window if one is wanted, loads the first scene and builds the frame loop. The session's
 * state is stored only once all that has succeeded, and the other session methods treat its
 * absence as not running. Finish takes the pieces down in dependency order, and the destructor
 * calls it for a session left unfinished.
 */
#include "app/game_runner.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "app/frame_loop.h"
#include "app/platform_setup.h"
#include "app/replay.h"
#include "app/stats_line.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/platform/review_service.h"
#include "engine/platform/rewarded_ads.h"
#include "engine/platform/settings_service.h"
#include "engine/platform/social_sdk.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/pipeline_warm_up.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/frame_rate_counter.h"
#include "engine/ui/ui_system.h"
#include "game/base/cfg.h"
#include "game/data/data_manager.h"
#include "game/data/game_layers.h"
#include "game/data/tables/validate_tables.h"
#include "game/data/user_model.h"
#include "game/game_flow/content_warmup.h"
#include "game/game_flow/game.h"
#include "game/game_flow/load_manager.h"
#include "game/game_flow/required_templates.h"
#include "game/game_flow/scenes.h"
#include "game/level/level.h"
#include "game/services/sdk_helper.h"
#include "game/ui/pop_manager.h"

namespace {

// Tries a non-empty environment variable first, used without checking the folder, then each folder
// from the executable's upwards, then the source tree. For a program in /a/b/bin it looks in
// /a/b/bin, /a/b and /a, but not in the root itself. If the executable's path can't be resolved,
// ec is set and the walk is skipped.
std::filesystem::path FindAssetRoot() {
    if (const char* env = std::getenv("PINFALL_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto beside = std::filesystem::canonical("/proc/self/exe", ec).parent_path();
    for (auto dir = beside; !ec && !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        // Asks for the tables inside, so that an unrelated folder called assets higher up doesn't
        // match.
        if (std::filesystem::exists(dir / "assets" / "tables")) return dir / "assets";
    }
    return std::filesystem::path(engine::BuildSourceDir()) / "assets";
}

}  // namespace

void ResetProcessState() {
    // A run reads its content from disk: templates cached by an earlier run in this process
    // would hide a broken file from the content check.
    engine::Resources::ReleaseAll();
    SceneSingletonRegistry::ResetAll();
    LoadManager::ResetForTests();
    engine::PublisherSdk::Instance().Reset();
    engine::Analytics::Instance().Reset();
    engine::RewardedAds::Instance().Reset();
    engine::ReviewService::Instance().Reset();
    // A static value outlives the session, so it is put back by hand.
    Cfg::ABTestDefault_value = "311111";
    Level::ResetCacheForTests();
    UserModel::Instance()->Dispose();
    // A new process has nothing loaded, no pop-up checks done and no SDK started.
    engine::Resources::ReleaseAll();
    PopManager::Instance()->Dispose();
    SdkHelper::_isInitAnalytics = false;
    engine::SocialSdk::Instance().Reset();
}

void ApplyRemoteValues(const Options& options, const std::filesystem::path& dataDir) {
    auto& sdk = engine::PublisherSdk::Instance();
    if (auto error = sdk.LoadRemoteValues(dataDir / "remote_config.json"); !error.empty()) {
        engine::Log("remote values ignored: " + error);
    }
    // Set after the file's values so that the command line wins for a key given in both. A file
    // that failed to load doesn't stop these from applying.
    for (const auto& [key, value] : options.ab)
        sdk.SetRemoteValue(key, value);
}

bool ContentIsSound() {
    // A table error ends the check here, so template problems are reported only once the tables
    // pass.
    if (auto error = Table::ValidateAllTables()) {
        engine::Log("bad content: " + *error);
        return false;
    }
    // Templates name the game's layers, so those come first; the check leaves no cached
    // templates behind.
    GameLayers::Register();
    const std::vector<std::string> broken = CheckRequiredTemplates();
    engine::Resources::ReleaseAll();
    for (const std::string& error : broken)
        engine::Log("bad content: " + error);
    return broken.empty();
}

// What one run owns. The frame hooks keep raw pointers and references into it, so it stays at one
// heap address from start-up to Finish; moving the unique_ptr doesn't move the object. Members are
// declared so that reverse destruction also drops the loop before the scene, and the renderer
// before the window.
struct GameSession::State {
    Options options;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<FrameLoop> frameLoop;
    FrameLoopSettings loop;
    std::unique_ptr<RunRecorder> recorder;
    std::optional<Recording> replay;
    size_t replayTouch = 0;  // the next recorded touch to play
};

// Defined here because State is an incomplete type in the header, where unique_ptr could not
// delete it.
GameSession::GameSession() = default;

GameSession::~GameSession() {
    if (!state_) return;
    std::ostringstream ignored;
    // Does the full shutdown and discards the summary. After an explicit Finish, state_ is null
    // and the destructor has already returned.
    Finish(ignored);
}

int GameSession::Start(const Options& options, bool pacedByCaller) {
    return StartWith(options, pacedByCaller, nullptr);
}

// Rebuilds the options from the recording, so nothing but stats comes from the caller. Headless
// selects the fixed step, which the replay hook then overrides with the recorded times. The
// recording is copied into the state and need not outlive this call.
int GameSession::StartReplay(const Recording& recording, bool stats) {
    Options options;
    options.headless = true;
    options.stats = stats;
    options.seed = recording.seed;
    options.level = recording.level;
    options.tester = recording.tester;
    options.frames = recording.frames;
    return StartWith(options, false, &recording);
}

namespace {

// Puts the recorded frame's screen size, time step and touches in place before its scene work.
void ReplayFrame(engine::Scene& scene, const Recording& r, size_t& nextTouch, int64_t frame,
                 double& dt) {
    auto& touch = scene.GetOrAddSystem<engine::Touch>();
    const ScreenChange* screen = nullptr;
    // The last change at or before this frame holds: with changes at frames 1 and 50, frame 49
    // uses the first and frame 50 the second. It is applied again on every frame because the
    // headless loop sets 540x960 just before calling the hook.
    for (const ScreenChange& s : r.screens)
        if (s.frame <= frame) screen = &s;
    if (screen) {
        touch.SetScreenSize(screen->width, screen->height);
        engine::ui::UiSystem::Of(scene).SetScreenSize(screen->width, screen->height);
        // A window's cameras learn its size when they first draw, after the first frame.
        if (frame > 1) {
            for (engine::Camera* c : scene.FindObjectsOfType<engine::Camera>(true))
                c->SetScreenSize(screen->width, screen->height);
        }
    }
    // Frames count from 1 and the list from 0, so frame 1 takes entry 0. Past the end of the list,
    // the loop's own step stays.
    if (!r.frameTimes.empty() && frame >= 1 && frame <= static_cast<int64_t>(r.frameTimes.size()))
        dt = r.frameTimes[static_cast<size_t>(frame - 1)];
    // nextTouch lives in the session state, so each touch is played once across frames. The
    // touches must be in frame order, since the first later one stops the loop.
    while (nextTouch < r.touches.size() && r.touches[nextTouch].frame <= frame)
        touch.Replay(r.touches[nextTouch++].event);
}

}  // namespace

std::unique_ptr<engine::Renderer> RendererForPlay(engine::Window& window) {
    auto renderer = std::make_unique<engine::Renderer>(engine::CreateGlRenderDevice(window.gles()));
    engine::WarmUpPipelines(renderer->device(), window.drawableWidth(), window.drawableHeight(),
                            ContentWarmup::SheetPictures());
    return renderer;
}

// Common start-up; replay is null for a normal run. The reset and the asset root come before the
// content check, which reads from that root.
int GameSession::StartWith(const Options& options, bool pacedByCaller, const Recording* replay) {
    ResetProcessState();
    engine::SetAssetRoot(FindAssetRoot());

    // Content first: a broken table or required template stops the game before the save is
    // touched.
    if (!ContentIsSound()) return kExitBadContent;
    // The sound content is read ahead while the save, the window and the loading scene start.
    ContentWarmup::Begin();

    if (replay) {
        // The recorded save and remote values, in memory: a replay leaves every file alone.
        auto store = engine::SettingsStore::OpenInMemory();
        for (const auto& [key, value] : replay->saveInts)
            store->SetInt(key, static_cast<int>(value));
        for (const auto& [key, value] : replay->saveTexts)
            store->SetString(key, value);
        engine::InstallSettings(std::move(store));
        for (const auto& [key, value] : replay->remote)
            engine::PublisherSdk::Instance().SetRemoteValue(key, value);
        InstallAds(replay->ads, false);
    } else {
        const auto dataDir = engine::ResolveDataDir(options.dataDir, "pinfall");
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec)
            engine::Log("cannot create the data folder " + dataDir.string() + ": " + ec.message());
        // Remote values go in before the ads, whose behaviour falls back to the remote value
        // "AdsMode" when the command line names none.
        ApplyRemoteValues(options, dataDir);
        InstallAds(options);
        engine::Analytics::Instance().SetEventLog(dataDir / "analytics.jsonl");
        engine::InstallSettings(engine::SettingsStore::Open(dataDir / "settings.db"));
    }
    // Seeded before the scene exists, so random numbers drawn while it loads follow the seed too.
    engine::SeedGlobalRandom(options.seed);
    Scenes::startLevel = options.level;
    Scenes::tester = options.tester;

    auto s = std::make_unique<State>();
    s->options = options;
    // A window when playing for real, or an offscreen one when a headless run wants a picture.
    if (!options.headless || options.screenshot) {
        engine::WindowSettings ws;
        ws.title = "Pinfall";
        ws.offscreen = options.headless;
        // Measured frames are work only: the loop's own sleep holds 60 fps, not the display.
        ws.vsync = !options.stats;
        s->window = engine::Window::Open(ws);
        if (s->window) {
            // An offscreen window takes one picture: nothing to warm up for.
            s->renderer = options.headless ? std::make_unique<engine::Renderer>(
                                                 engine::CreateGlRenderDevice(s->window->gles()))
                                           : RendererForPlay(*s->window);
        } else {
            engine::Log("pinfall: no window could be opened; running headless");
        }
    }
    // False for an offscreen window and when opening the window failed. Those runs get no audio
    // device, use the fixed step and don't wait between frames.
    const bool realTime = s->window && !options.headless;
    if (realTime) engine::Audio::OpenDevice();

    FrameLoopSettings& loop = s->loop;
    loop.fixedStep = !realTime || options.fixedStep;
    loop.paced = realTime && !pacedByCaller;
    loop.frames = options.frames;
    // Without a visible window nobody can close the run, so it needs an end: 600 frames are 10
    // seconds of game time.
    if (!loop.frames && !realTime) loop.frames = 600;
    loop.screenshot = options.screenshot;
    loop.screenshotFrame = options.atFrame;
    loop.stats = options.stats;
    // Stretches a run that would stop before its picture: 100 frames with the picture at frame 200
    // become 200.
    if (options.screenshot && options.frames && *options.frames < options.atFrame) {
        loop.frames = options.atFrame;
    }
    s->scene = std::make_unique<engine::Scene>();
    s->scene->MakeCurrent();
    Scenes::RegisterAll(*s->scene);
    s->scene->LoadScene(Scenes::kLoading);
    engine::Scene& scene = *s->scene;
    if (options.fps) engine::ui::FrameRateCounter::Create(scene);
    if (replay) {
        s->replay = *replay;
        State* st = s.get();
        loop.beforeFrame = [st, &scene](int64_t frame, double& dt) {
            ReplayFrame(scene, *st->replay, st->replayTouch, frame, dt);
        };
    } else if (options.record) {
        s->recorder = std::make_unique<RunRecorder>(*options.record, options.commandLine, options);
        s->recorder->Begin(scene);
        RunRecorder* recorder = s->recorder.get();
        loop.beforeFrame = [recorder, &scene](int64_t frame, double& dt) {
            recorder->BeforeFrame(scene, frame, dt);
        };
    }
    // The loop takes its own copy of the settings, so the hooks and limits above must be complete
    // by now.
    s->frameLoop = std::make_unique<FrameLoop>(scene, s->window.get(), s->renderer.get(), loop);
    state_ = std::move(s);
    return kExitOk;
}

bool GameSession::Frame() {
    if (!state_) return false;
    State& s = *state_;
    // Step knows nothing of the frame limit, so a caller driving single frames is stopped here;
    // Run checks it for itself.
    if (s.loop.frames && s.frameLoop->played() >= *s.loop.frames) return false;
    return s.frameLoop->Step();
}

void GameSession::RunToEnd() {
    if (state_) state_->frameLoop->Run();
}

engine::Scene* GameSession::scene() const {
    return state_ ? state_->scene.get() : nullptr;
}

nlohmann::json ResultJson(const engine::Scene& scene, int startLevel, int64_t frames) {
    // Either may not exist yet, for instance while still loading; the state then reads "None" and
    // the gold comes from the save. The level id counts from 0, so id 4 is reported as level 5.
    Game* game = Game::Existing();
    DataManager* data = DataManager::Existing();
    return {{"scene", scene.activeSceneName()},
            {"state", game ? ToString(game->GetState()) : "None"},
            {"level", startLevel > 0 ? startLevel : UserModel::Instance()->LevelId() + 1},
            {"gold", data ? data->Gold() : engine::Settings().GetInt("GOLD", 0)},
            {"frames", frames}};
}

std::string GameSession::ResultLine() const {
    if (!state_) return "{}";
    const State& s = *state_;
    return ResultJson(*s.scene, s.options.level, s.frameLoop->played()).dump();
}

std::string GameSession::SummaryLine() const {
    if (!state_) return "{}";
    const State& s = *state_;
    nlohmann::json line = ResultJson(*s.scene, s.options.level, s.frameLoop->played());
    if (s.options.screenshot) line["screenshot"] = s.frameLoop->screenshotWritten();
    if (s.options.stats) AddFrameStats(line, s.frameLoop->stats().Summarize());
    return line.dump();
}

void GameSession::Finish(std::ostream& summary) {
    if (!state_) return;
    State& s = *state_;
    // Built first, because it reads the scene and the loop that are destroyed below. The recorder
    // likewise needs both still alive.
    const std::string line = SummaryLine();
    if (s.recorder) s.recorder->End(*s.scene, ResultLine(), s.frameLoop->played());
    s.scene->Quit();
    // Its destructor may still swap the last frame, so it goes while the window is open.
    s.frameLoop.reset();
    s.scene.reset();
    engine::Audio::CloseDevice();
    s.renderer.reset();  // before its window
    s.window.reset();
    state_.reset();
    // Whether the frames ran out or the window was closed, what the line reports is saved.
    engine::Settings().Flush();
    summary << line << std::endl;
    // Comes last, since the flush above needs the store still installed.
    engine::InstallSettings(nullptr);
}

int RunGame(const Options& options, std::ostream& summary) {
    if (options.replay) return RunReplay(options, summary);
    GameSession session;
    // A failed start returns its code without writing a summary line.
    if (const int code = session.Start(options); code != kExitOk) return code;
    session.RunToEnd();
    session.Finish(summary);
    return kExitOk;
}
