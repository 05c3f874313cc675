#include "app/autoplay.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <memory>

#include "app/bot_aim.h"
#include "app/bot_boss.h"
#include "app/bot_window.h"
#include "app/frame_loop.h"
#include "app/game_runner.h"
#include "app/platform_setup.h"
#include "app/replay.h"
#include "engine/audio/audio.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/physics/collider.h"
#include "engine/platform/analytics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/frame_rate_counter.h"
#include "engine/ui/ui_system.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/event_manager.h"
#include "game/base/events.h"
#include "game/base/impacts.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/data/save_manager.h"
#include "game/data/tables/validate_tables.h"
#include "game/data/user_model.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/content_warmup.h"
#include "game/game_flow/game.h"
#include "game/game_flow/scenes.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "game/ui/fail.h"

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kJitter = 6.0f;  // pixels
constexpr int kLiftAfterIdleFrames = 20;
constexpr int64_t kDefaultLevelFrames = 20000;
// The win window pays out within a few seconds; give up on it after this many frames.
constexpr int64_t kWindowFrames = 1800;

// Where on the enemy the finger goes: a bone nails can hurt, else its body.
BotAim::Aim AimAt(engine::Scene& scene, Enemy& e, const engine::Camera& cam, const Player& player) {
    const Vec3 eye = cam.transform().position();
    const engine::Transform* muzzle =
        TransformExtensions::GetChildByName(&player.transform(), "muzzle");
    BotAim::Aim aim =
        BotAim::PickBone(scene, e, eye, muzzle ? muzzle->position() : eye, cam.transform().right());
    if (!aim.bone) aim = {e.Heart, false, e.Heart->position()};
    return aim;
}

class InjectedFinger : public BotFinger {
public:
    int Down(engine::Scene& scene, Vec2 screen) override {
        return scene.GetOrAddSystem<engine::Touch>().InjectDown(screen);
    }
    void Move(engine::Scene& scene, int finger, Vec2 screen) override {
        scene.GetOrAddSystem<engine::Touch>().InjectMove(finger, screen);
    }
    void Up(engine::Scene& scene, int finger) override {
        scene.GetOrAddSystem<engine::Touch>().InjectUp(finger);
    }
};

}  // namespace

AutoplayBot::AutoplayBot(uint64_t seed, BotFinger* finger)
    : seed_(seed),
      random_(seed),
      injected_(finger ? nullptr : std::make_unique<InjectedFinger>()),
      hand_(finger ? finger : injected_.get()) {}

Enemy* AutoplayBot::PickTarget(engine::Scene& scene) {
    Game* game = Game::Existing();
    Player* player = game ? game->player.Get() : nullptr;
    engine::Camera* cam = engine::Camera::Main(scene);
    if (!player || !cam) return nullptr;
    // Guards of the point the player stands on; the nearest one in sight first, else the
    // nearest on screen (it may step out from cover).
    PathPoint* here = player->standPathPoint.Get();
    Enemy* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    bool bestVisible = false;
    // Beside a boss, its missiles in flight come first, then the soldiers near the player.
    Enemy* boss = BotBoss::BossAt(here);
    if (boss && bossKind_.empty()) bossKind_ = boss->TypeName();
    if (Vec3 at; boss && BotBoss::MissileToShoot(scene, *player, player->weapon.shootSpeed, at) &&
                 cam->WorldToScreenPoint(at).z > 0) {
        aimPoint_ = at;
        return boss;  // the finger stays down from the missile to the boss and back
    }
    for (Enemy* e : scene.FindObjectsOfType<Enemy>()) {
        if (e->m_state == ActorState::Dead || !e->Heart) continue;
        if (here && e->lookPathPoint.Get() != here) continue;
        if (boss && (e == boss || !BotBoss::ComesBeforeBoss(*e, *player))) continue;
        const BotAim::Aim aim = AimAt(scene, *e, *cam, *player);
        const Vec3 s = cam->WorldToScreenPoint(aim.point);
        if (s.z <= 0) continue;
        const float d = (e->transform().position() - player->transform().position()).SqrMagnitude();
        if ((aim.visible && !bestVisible) || (aim.visible == bestVisible && d < bestD)) {
            bestD = d;
            best = e;
            bestVisible = aim.visible;
            aimPoint_ = aim.point;
        }
    }
    if (!best && boss) {
        const engine::Transform* muzzle =
            TransformExtensions::GetChildByName(&player->transform(), "muzzle");
        const Vec3 eye = cam->transform().position();
        const BotAim::Aim aim = BotBoss::AimAtBoss(
            scene, *boss, eye, muzzle ? muzzle->position() : eye, cam->transform().right());
        if (aim.bone) {
            best = boss;
            aimPoint_ = aim.point;
        }
    }
    return best;
}

void AutoplayBot::Release(engine::Scene& scene) {
    if (finger_ >= 0) hand_->Up(scene, finger_);
    finger_ = -1;
    target_ = nullptr;
}

void AutoplayBot::NextRun() {
    finished_ = won_ = collected_ = declined_ = false;
    failWindow_ = 0;
    failVideoTried_ = winVideoTried_ = false;
    economy_.NextRun();
    seededForLevel_ = false;
    taps_ = 0;
    target_ = nullptr;
    nails_.clear();
    dead_.clear();
    bossKind_.clear();
    traps_.NextRun();
}

void AutoplayBot::Step(engine::Scene& scene) {
    if (scene.activeSceneName() != Scenes::kGame) return;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // An advert stands over everything: close it once it has paid out.
    if (BotWindow::AdvertShown(scene)) {
        if (finger_ >= 0) {
            Release(scene);
            waitFrames_ = 5;
        } else if (auto tap = BotWindow::AdvertTap(scene)) {
            Tap(scene, *tap);
        }
        return;
    }
    if (!finished_) {
        Play(scene);
    } else if (won_ && collectPrize && !collected_) {
        Collect(scene);
    }
}

void AutoplayBot::Play(engine::Scene& scene) {
    for (Bullet* b : scene.FindObjectsOfType<Bullet>())
        nails_.insert(b->Id().Packed());
    for (Enemy* e : scene.FindObjectsOfType<Enemy>())
        if (e->m_state == ActorState::Dead) dead_.insert(e->Id().Packed());
    Game* game = Game::Existing();
    Player* player = game ? game->player.Get() : nullptr;
    if (!game || !player) return;
    if (!seededForLevel_) {
        random_.Seed(engine::StreamSeed(seed_, static_cast<uint64_t>(game->levelNumber())));
        seededForLevel_ = true;
    }
    auto& touch = scene.GetOrAddSystem<engine::Touch>();
    const Vec2 size = touch.screenSize();
    const GameState state = game->GetState();
    if (declined_) {
        if (finger_ >= 0) {
            Release(scene);  // the lift that makes the press a click
            waitFrames_ = 5;
            return;
        }
        // The decline restarts the level: the run is lost once the window has gone.
        if (state != GameState::End && !BotWindow::FailOpen(scene)) finished_ = true;
        return;
    }
    // A pop-up over the game is dealt with first, whatever the run is doing.
    if (const BotEconomy::Action pop = economy_.Popups(scene);
        pop.kind != BotEconomy::Action::Kind::Done) {
        if (finger_ >= 0) {
            Release(scene);
            waitFrames_ = 5;
        } else if (pop.kind == BotEconomy::Action::Kind::Tap) {
            Tap(scene, pop.at);
        } else {
            waitFrames_ = 1;
        }
        return;
    }
    if (state == GameState::End) {
        if (finger_ >= 0) {
            Release(scene);
            waitFrames_ = 5;
            return;
        }
        if (player->m_state == ActorState::Win) {
            finished_ = true;
            won_ = true;
        } else {
            OnDeath(scene);
        }
        return;
    }
    // The first tap waits for the level to be in place, so a level plays the same whichever
    // way it was reached.
    if (state == GameState::Ready || (state == GameState::None && !game->level.Get())) return;
    if (state != GameState::Gaming) {
        // A tap starts the run; taps over the interface do not count, so try a few places.
        static constexpr Vec2 kTaps[] = {{0.5f, 0.3f}, {0.5f, 0.55f}, {0.25f, 0.4f}, {0.75f, 0.4f}};
        if (finger_ >= 0) {
            Release(scene);
            waitFrames_ = 10;
            return;
        }
        // The shop and the upgrade panel come first, as a thrifty player sees them.
        const BotEconomy::Action act = economy_.Next(scene);
        if (act.kind == BotEconomy::Action::Kind::Tap) {
            Tap(scene, act.at);
        } else if (act.kind == BotEconomy::Action::Kind::Wait) {
            waitFrames_ = 1;
        } else {
            const Vec2 f = kTaps[taps_++ % 4];
            finger_ = hand_->Down(scene, {size.x * f.x, size.y * f.y});
            waitFrames_ = 2;
        }
        return;
    }
    if (idle) return;
    const engine::Object* target = PickTarget(scene);
    engine::Camera* cam = engine::Camera::Main(scene);
    if (cam)
        if (auto trap = traps_.Pick(scene, *player, *cam)) {
            target = trap->object;
            aimPoint_ = trap->point;
            traps_.Aimed(*trap->object);
        }
    if (target != target_ && finger_ >= 0) {
        Release(scene);  // lift between targets
        waitFrames_ = 3;
        return;
    }
    if (!target) return;
    const engine::Transform* inGun =
        TransformExtensions::GetChildByName(&player->transform(), "Bullet");
    const engine::Transform* muzzle =
        TransformExtensions::GetChildByName(&player->transform(), "muzzle");
    const Vec3 point = inGun && muzzle ? BotAim::FingerPoint(aimPoint_, cam->transform().position(),
                                                             inGun->position(), muzzle->position(),
                                                             player->aim.touchShootCheckDist)
                                       : aimPoint_;
    const Vec3 s = cam->WorldToScreenPoint(point);
    const Vec2 at{s.x + random_.Range(-kJitter, kJitter), s.y + random_.Range(-kJitter, kJitter)};
    if (finger_ < 0) {
        finger_ = hand_->Down(scene, at);
        target_ = target;
        heldIdle_ = 0;
    } else if (!player->aim.isShooting && ++heldIdle_ > kLiftAfterIdleFrames) {
        // A press that began over the interface (a window fading out) never fires: lift
        // and press again, as a person would.
        Release(scene);
        waitFrames_ = 3;
    } else {
        hand_->Move(scene, finger_, at);
    }
}

void AutoplayBot::Tap(engine::Scene& scene, Vec2 at) {
    finger_ = hand_->Down(scene, at);
    waitFrames_ = 1;
}

void AutoplayBot::OnDeath(engine::Scene& scene) {
    Fail* fail = scene.FindObjectOfType<Fail>();
    if (!fail) return;  // it opens a moment after the death
    if (fail->Id().Packed() != failWindow_) {
        failWindow_ = fail->Id().Packed();
        failVideoTried_ = false;
    }
    bool video = false;
    if (auto tap = BotWindow::FailTap(scene, failVideoTried_, video)) {
        if (video)
            failVideoTried_ = true;
        else
            declined_ = true;
        Tap(scene, *tap);
    }
}

void AutoplayBot::Collect(engine::Scene& scene) {
    if (finger_ >= 0) {
        Release(scene);  // the lift that makes the press a click
        waitFrames_ = 5;
        return;
    }
    Game* game = Game::Existing();
    if (game && game->GetState() != GameState::End && !BotWindow::IsOpen(scene)) {
        collected_ = true;  // the window started the next run and closed
        return;
    }
    bool video = false;
    if (auto tap = BotWindow::NextTap(scene, winVideoTried_, video)) {
        if (video) winVideoTried_ = true;
        Tap(scene, *tap);
    }
}

namespace {

// An offscreen window and renderer for the frames the caller wants as pictures.
struct Camera2Png {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::DrawList2D overlay;

    bool Open() {
        engine::WindowSettings ws;
        ws.title = "Pinfall";
        ws.offscreen = true;
        window = engine::Window::Open(ws);
        if (!window) {
            engine::Log("autoplay: no offscreen window could be opened; no screenshots");
            return false;
        }
        renderer = std::make_unique<engine::Renderer>(engine::CreateGlRenderDevice(window->gles()));
        return true;
    }
    bool Write(engine::Scene& scene, const std::filesystem::path& file) {
        if (!renderer) return false;
        window->MakeCurrent();
        overlay.Clear();
        engine::ui::UiSystem::Of(scene).BuildDrawList(overlay);
        renderer->Render(scene, window->drawableWidth(), window->drawableHeight(), &overlay);
        const bool ok = renderer->CaptureToPng(file);
        if (!ok) engine::Log("cannot write screenshot " + file.string());
        window->SwapBuffers();
        return ok;
    }
    ~Camera2Png() {
        renderer.reset();  // before its window
        window.reset();
    }
};

}  // namespace

int RunAutoplay(const Options& options, std::vector<AutoplayResult>& out,
                const AutoplayHooks& hooks) {
    ResetProcessState();
    if (const char* env = std::getenv("PINFALL_ASSETS"); env && *env)
        engine::SetAssetRoot(env);
    else
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
    if (!ContentIsSound()) return kExitBadContent;
    const auto dataDir = engine::ResolveDataDir(options.dataDir, "pinfall");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    ApplyRemoteValues(options, dataDir);
    InstallAds(options);
    engine::Analytics::Instance().SetEventLog(dataDir / "analytics.jsonl");
    engine::InstallSettings(engine::SettingsStore::Open(dataDir / "settings.db"));
    engine::SeedGlobalRandom(options.seed);
    // Playing on through the save ignores the tester switch.
    Scenes::startLevel = options.levels > 0 ? 0 : options.level;
    Scenes::tester = options.tester;

    // A real window shows the bot at play; a headless run opens an offscreen one only for
    // pictures.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    if (options.window) {
        engine::WindowSettings ws;
        ws.title = "Pinfall";
        ws.vsync = !options.stats;       // measured frames are work only
        ContentWarmup::PrepareSheets();  // decoded while the window opens
        window = engine::Window::Open(ws);
        if (window) {
            renderer = RendererForPlay(*window);
            engine::Audio::OpenDevice();
        } else {
            engine::Log("autoplay: no window could be opened; playing headless");
        }
    }
    Camera2Png pictures;
    if (!window && (options.screenshot || hooks.capture)) pictures.Open();

    // Hits are counted where nails meet enemy bones.
    int hits = 0;
    engine::Subscription hitWatch;
    int gold = 0;
    int resurrections = 0;
    bool subscribed = false;
    AutoplayBot bot(options.seed);
    bot.collectPrize = options.levels > 0;
    bot.idle = options.botIdle;
    const int levelsToWin = options.levels > 0 ? options.levels : 1;
    const int64_t levelFrames = options.frames ? *options.frames : kDefaultLevelFrames;
    int64_t frames = 0;
    int64_t runStart = 0;
    int64_t endedAt = -1;  // frame the current run ended, -1 while it is on
    auto wallStart = std::chrono::steady_clock::now();
    {
        engine::Scene scene;
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
        scene.LoadScene(Scenes::kLoading);
        if (options.fps) engine::ui::FrameRateCounter::Create(scene);
        // One frame at a time through the program's own loop.
        FrameLoopSettings settings;
        // In a window too the bot plays in whole 1/60 s frames, so it plays the same game as
        // headless; only the pace follows the clock.
        settings.fixedStep = true;
        settings.paced = window && hooks.paced;
        settings.stats = options.stats;
        if (window) settings.screenshot = options.screenshot;
        settings.screenshotFrame = options.atFrame;
        std::unique_ptr<RunRecorder> recorder;
        if (options.record) {
            recorder = std::make_unique<RunRecorder>(*options.record, options.commandLine, options);
            recorder->Begin(scene);
            settings.beforeFrame = [&](int64_t frame, double dt) {
                recorder->BeforeFrame(scene, frame, dt);
            };
        }
        FrameLoop loop(scene, window.get(), renderer.get(), settings);
        // A win is reported once the level index it implies is saved, so a report never
        // names progress that a crash could still take back.
        struct UnsavedWin {
            AutoplayResult result;
            int levelId;  // what the saved level index reaches with this win
        };
        std::deque<UnsavedWin> unsaved;
        auto publish = [&](const AutoplayResult& r) {
            out.push_back(r);
            if (hooks.onLevel) hooks.onLevel(r);
        };
        auto publishSaved = [&] {
            while (!unsaved.empty() &&
                   engine::Settings().GetInt(SaveKeys::levelId0, 0) >= unsaved.front().levelId &&
                   SaveManager::IsSaved(SaveKeys::levelId0)) {
                publish(unsaved.front().result);
                unsaved.pop_front();
            }
        };
        int levelsEnded = 0;
        auto finishRun = [&](bool won) {
            AutoplayResult r;
            Game* game = Game::Existing();
            r.level = options.levels == 0 && options.level > 0 ? options.level
                      : game                                   ? game->levelIndex() + 1
                             : UserModel::Instance()->LevelId() + 1;
            r.result = won ? "win" : "fail";
            r.shots = bot.shots();
            r.hits = hits;
            r.kills = bot.kills();
            r.boss = bot.bossKind();
            r.traps = bot.traps();
            r.drums = bot.drums();
            r.gold = gold;
            r.resurrections = resurrections;
            if (DataManager* data = DataManager::Instance()) {
                r.weapon = data->UseWeaponID();
                r.upgrades = {data->WeaponSpeedSkillLevelId(), data->WeaponPowerSkillLevelId(),
                              engine::Settings().GetInt(SaveKeys::OFFLINEUPGRADELEVEL, 1)};
            }
            r.frames = frames - runStart;
            r.wall_s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            if (options.stats) {
                r.stats = loop.stats().Summarize();
                loop.stats().Clear();
                if (loop.draws().frames > 0) r.draws = loop.draws();
                loop.draws() = {};
            }
            ++levelsEnded;
            // Playing on, the win window saves the next level index; a store that cannot
            // save (it said so when opened) has nothing to wait for.
            if (won && bot.collectPrize && engine::Settings().IsDurable()) {
                const int levelId = UserModel::Instance()->LevelId();
                unsaved.push_back({r, std::min(levelId + 1, UserModel::kMaxLevelId)});
            } else {
                publish(r);
            }
        };
        for (;;) {
            if (endedAt < 0 && frames - runStart >= levelFrames) {
                finishRun(false);  // out of time counts as lost
                break;
            }
            if (endedAt >= 0 && frames - endedAt >= kWindowFrames) {
                engine::Log("autoplay: the win window did not start the next level");
                break;
            }
            if (!subscribed && scene.activeSceneName() == Scenes::kGame) {
                if (EventManager* bus = EventManager::Existing()) {
                    bus->On(CTEventType::HINT_NUMBER, CallBack([&gold](const EventArgs& a) {
                                if (const auto hint = Events::ReadHintNumber(a))
                                    gold = Economy::ClampGold(int64_t{gold} + hint->amount);
                            }));
                    bus->On(CTEventType::PLAYRE_RESURRECT,
                            CallBack([&resurrections](const EventArgs&) { ++resurrections; }));
                    subscribed = true;
                }
                hitWatch = Impacts::Of(scene).Subscribe([&hits, &bot](const Hit& hit) {
                    bot.Watch(hit);
                    if (hit.source == HitSource::Nail &&
                        hit.layer == engine::Layers::NameToLayer("Enemy"))
                        ++hits;
                });
            }
            bot.Step(scene);
            if (!loop.Step()) break;  // the window was closed
            ++frames;
            publishSaved();
            if (hooks.afterFrame) hooks.afterFrame(scene, frames);
            if (!window) {
                std::optional<std::filesystem::path> shot;
                if (options.screenshot && frames == options.atFrame) shot = options.screenshot;
                if (!shot && hooks.capture) shot = hooks.capture(scene, frames);
                if (shot) pictures.Write(scene, *shot);
            }
            if (hooks.stop && hooks.stop(scene, frames)) break;

            if (endedAt < 0 && bot.finished()) {
                finishRun(bot.won());
                endedAt = frames;
                // Playing on, the last prize is collected too, so the save holds its gold.
                if (!bot.won() || !bot.collectPrize) break;
            }
            if (endedAt >= 0 && bot.collected()) {
                if (levelsEnded >= levelsToWin) break;
                bot.NextRun();
                runStart = frames;
                endedAt = -1;
                hits = 0;
                gold = 0;
                resurrections = 0;
                wallStart = std::chrono::steady_clock::now();
            }
        }
        if (recorder) {
            recorder->End(scene, ResultJson(scene, Scenes::startLevel, loop.played()).dump(),
                          loop.played());
        }
        scene.Quit();
        engine::Settings().Flush();
        publishSaved();
        for (const UnsavedWin& win : unsaved) {
            engine::Log("autoplay: level " + std::to_string(win.result.level) +
                        " was won but its progress was not saved; not reported");
        }
    }
    engine::Audio::CloseDevice();
    renderer.reset();  // before its window
    window.reset();
    engine::InstallSettings(nullptr);
    return kExitOk;
}

int RunAutoplay(const Options& options, AutoplayResult& out) {
    std::vector<AutoplayResult> results;
    const int code = RunAutoplay(options, results);
    if (!results.empty()) out = results.front();
    return code;
}
