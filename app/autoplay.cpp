#include "app/autoplay.h"

#include <chrono>
#include <limits>

#include "app/frame_loop.h"
#include "app/game_runner.h"
#include "engine/core/asset_paths.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/touch.h"
#include "engine/physics/collider.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/settings_service.h"
#include "engine/render/camera.h"
#include "game/data/tables/validate_tables.h"
#include "game/data/user_model.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_impact.h"
#include "game/game_flow/event_manager.h"
#include "game/game_flow/game.h"
#include "game/game_flow/scenes.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kJitter = 6.0f;  // pixels
}  // namespace

Enemy* AutoplayBot::PickTarget(engine::Scene& scene) const {
    Game* game = Game::Existing();
    Player* player = game ? game->player.Get() : nullptr;
    engine::Camera* cam = engine::Camera::Main(scene);
    if (!player || !cam) return nullptr;
    // Guards of the point the player stands on first; then anyone alive and on screen.
    PathPoint* here = player->standPathPoint.Get();
    Enemy* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (Enemy* e : scene.FindObjectsOfType<Enemy>()) {
        if (e->m_state == ActorState::Dead || !e->Heart) continue;
        if (here && e->lookPathPoint.Get() != here) continue;
        const Vec3 s = cam->WorldToScreenPoint(e->Heart->position());
        if (s.z <= 0) continue;
        const float d = (e->transform().position() - player->transform().position()).SqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = e;
        }
    }
    return best;
}

void AutoplayBot::Release(engine::Scene& scene) {
    if (finger_ >= 0) scene.GetOrAddSystem<engine::Touch>().InjectUp(finger_);
    finger_ = -1;
    target_ = nullptr;
}

void AutoplayBot::Step(engine::Scene& scene) {
    if (finished_ || scene.activeSceneName() != Scenes::kGame) return;
    for (Bullet* b : scene.FindObjectsOfType<Bullet>())
        nails_.insert(b);
    for (Enemy* e : scene.FindObjectsOfType<Enemy>())
        if (e->m_state == ActorState::Dead) dead_.insert(e);
    Game* game = Game::Existing();
    Player* player = game ? game->player.Get() : nullptr;
    if (!game || !player) return;
    auto& touch = scene.GetOrAddSystem<engine::Touch>();
    const Vec2 size = touch.screenSize();
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    const GameState state = game->GetState();
    if (state == GameState::End) {
        Release(scene);
        finished_ = true;
        won_ = player->m_state == ActorState::Win;
        return;
    }
    if (state != GameState::Gaming) {
        // A tap starts the run; taps over the interface do not count, so try a few places.
        static constexpr Vec2 kTaps[] = {{0.5f, 0.3f}, {0.5f, 0.55f}, {0.25f, 0.4f}, {0.75f, 0.4f}};
        if (finger_ >= 0) {
            Release(scene);
            waitFrames_ = 10;
        } else {
            const Vec2 f = kTaps[taps_++ % 4];
            finger_ = touch.InjectDown({size.x * f.x, size.y * f.y});
            waitFrames_ = 2;
        }
        return;
    }
    Enemy* e = PickTarget(scene);
    if (e != target_ && finger_ >= 0) {
        Release(scene);  // lift between targets
        waitFrames_ = 3;
        return;
    }
    if (!e) return;
    engine::Camera* cam = engine::Camera::Main(scene);
    const Vec3 s = cam->WorldToScreenPoint(e->Heart->position());
    const Vec2 at{s.x + random_.Range(-kJitter, kJitter), s.y + random_.Range(-kJitter, kJitter)};
    if (finger_ < 0) {
        finger_ = touch.InjectDown(at);
        target_ = e;
    } else {
        touch.InjectMove(finger_, at);
    }
}

int RunAutoplay(const Options& options, AutoplayResult& out) {
    const auto wallStart = std::chrono::steady_clock::now();
    ResetProcessState();
    if (const char* env = std::getenv("PINFALL_ASSETS"); env && *env)
        engine::SetAssetRoot(env);
    else
        engine::SetAssetRoot(std::filesystem::path(PF_SOURCE_DIR) / "assets");
    if (auto error = Table::ValidateAllTables()) {
        engine::Log("bad content: " + *error);
        return kExitBadContent;
    }
    const auto dataDir = engine::ResolveDataDir(options.dataDir, "pinfall");
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    engine::InstallSettings(engine::SettingsStore::Open(dataDir / "settings.db"));
    engine::SeedGlobalRandom(options.seed);
    Scenes::startLevel = options.level;

    // Hits are counted where nails meet enemy bones.
    static int hits = 0;
    hits = 0;
    int gold = 0;
    bool subscribed = false;
    AutoplayBot bot(options.seed);
    const int64_t maxFrames = options.frames ? *options.frames : 20000;
    int64_t frames = 0;
    {
        engine::Scene scene;
        scene.MakeCurrent();
        Scenes::RegisterAll(scene);
        scene.LoadScene(Scenes::kLoading);
        // One frame at a time through the program's own loop (headless screen, fixed step).
        FrameLoop loop(scene, nullptr, nullptr);
        FrameLoopSettings one;
        one.fixedStep = true;
        one.frames = 1;
        for (; frames < maxFrames && !bot.finished(); ++frames) {
            if (!subscribed && scene.activeSceneName() == Scenes::kGame) {
                if (EventManager* bus = EventManager::Existing()) {
                    bus->On(CTEventType::HINT_NUMBER, CallBack([&gold](const EventArgs& a) {
                                if (a.size() > 1 && a[1].type() == typeid(int))
                                    gold += std::any_cast<int>(a[1]);
                            }));
                    subscribed = true;
                }
                // Installed after the game's own set-up, which puts the plain one in.
                Bullet::SetImpactResolver([](Bullet& nail, const engine::RaycastHit& hit) {
                    if (const engine::Collider* c = hit.collider.Get();
                        c && c->sceneObject().layer() == engine::Layers::NameToLayer("Enemy"))
                        ++hits;
                    EnemyImpact::Resolve(nail, hit);
                });
            }
            bot.Step(scene);
            loop.Run(one);
        }
        out.level = options.level > 0 ? options.level : UserModel::Instance()->LevelId() + 1;
        scene.Quit();
    }
    EnemyImpact::Install();  // the plain resolver again
    out.result = bot.won() ? "win" : "fail";
    out.shots = bot.shots();
    out.hits = hits;
    out.kills = bot.kills();
    out.gold = gold;
    out.frames = frames;
    out.wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    engine::InstallSettings(nullptr);
    return kExitOk;
}
