// The spell boss's fight at its heaviest: the risen boss, 12 summoned soldiers and 6 missiles
// in the air, against an ordinary fight of 8 soldiers. Each frame advances one fixed step
// (1/50 s); the counters give the worst and mean frame of each, and the boss fight's as a
// ratio to the ordinary one's (goal: its worst frame within twice the ordinary worst).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/settings_service.h"
#include "game/base/scene_singleton.h"
#include "game/data/game_layers.h"
#include "game/enemies/boss_dhf_enemy.h"
#include "game/enemies/missile.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/level.h"
#include "game/level/path_point.h"
#include "game/player/player.h"

namespace {

constexpr float kStep = 1.0f / 50;
// 250 steps of 1/50 s make 5 simulated seconds.
constexpr int kFrames = 250;

// One complete fight scene, built afresh for each benchmark. The pointers are borrowed: the scene
// owns the objects behind them, so they hold only while the Stage lives.
struct Stage {
    engine::Scene scene;
    Game* game = nullptr;
    Level* level = nullptr;
    PathPoint* point = nullptr;

    // The order matters: layers are registered before the collision matrix and the "Ground" lookup
    // use them, and the level has its row and the player its point before the state turns to
    // Gaming.
    explicit Stage(const char* bosstype) {
        GameLayers::Register();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        SceneSingletonRegistry::ResetAll();
        // The same seed for both fights, so that runs can be compared.
        engine::SeedGlobalRandom(1);
        scene.MakeCurrent();
        GameLayers::ApplyCollisionMatrix(scene);
        game = scene.CreateObject("Game")->AddComponent<Game>();
        engine::SceneObject* floor = scene.CreateObject("Floor");
        floor->SetLayer(engine::Layers::NameToLayer("Ground"));
        // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height the
        // soldiers are placed at.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        level = scene.CreateObject("LoadingLevel")->AddComponent<Level>();
        // Only bosstype is set; the other columns keep their defaults in both fights.
        Table::LevelCfg row;
        row.bosstype = bosstype;
        level->levelCfg = row;
        game->levelCur = level;
        // Shared by both sides: the player stands at this point, and Place hands it to each enemy
        // as the one to look at.
        point = scene.CreateObject("point", &level->transform())->AddComponent<PathPoint>();
        // Far off, so the soldiers run all the while and no missile lands.
        engine::SceneObject* p = scene.CreateObject("Player");
        p->transform().SetPosition({0, 0, -60});
        scene.CreateObject("gun", &p->transform());
        Player* player = p->AddComponent<Player>();
        game->player = player;
        player->standPathPoint = point;
        game->SetState(GameState::Gaming);
    }
    // Resources and settings are process-wide, so they are dropped here for the next Stage to
    // install its own.
    ~Stage() {
        engine::Resources::ReleaseAll();
        engine::InstallSettings(nullptr);
    }
    // Puts a template under the level node, turned half round about y. Returns null when the
    // template does not load; the soldiers' callers ignore that and rely on the head count to
    // notice.
    engine::SceneObject* Place(const std::string& path, const engine::Vec3& at) {
        auto tpl = engine::Resources::LoadTemplate(path);
        if (!tpl) return nullptr;
        engine::SceneObject* o = tpl->Instantiate(scene, &level->transform());
        o->transform().SetPosition(at);
        o->transform().SetRotation(engine::Quat::Euler(0, 180, 0));
        if (Enemy* e = o->GetComponentInChildren<Enemy>(true)) e->lookPathPoint = point;
        return o;
    }
    // Living enemies that were summoned, or that were placed by hand when summoned is false. The
    // boss is in neither count.
    int Count(bool summoned) {
        int n = 0;
        for (Enemy* e : scene.FindObjectsOfType<Enemy>())
            n += e->m_state != ActorState::Dead && e->isSummon == summoned && !e->isBoss ? 1 : 0;
        return n;
    }
    int Missiles() {
        int n = 0;
        for (Missile* m : scene.FindObjectsOfType<Missile>())
            n += m->isMoving ? 1 : 0;
        return n;
    }
    // Worst and mean frame in ms over kFrames frames.
    std::pair<double, double> Measure() {
        using Clock = std::chrono::steady_clock;
        // The clock is read right around scene.Frame, so the bookkeeping stays out of the figures.
        double worst = 0, sum = 0;
        for (int i = 0; i < kFrames; ++i) {
            const Clock::time_point t0 = Clock::now();
            scene.Frame(kStep);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            worst = std::max(worst, ms);
            sum += ms;
        }
        return {worst, sum / kFrames};
    }
};

// Left by the ordinary fight for the boss fight, which is registered after it. They stay 0 if that
// benchmark was filtered out or failed, and the ratios are then not reported.
double ordinaryWorst = 0, ordinaryMean = 0;

void BM_OrdinaryFightOfEightSoldiers(benchmark::State& state) {
    double worst = 0, mean = 0;
    int soldiers = 0;
    for (auto _ : state) {
        Stage s("");
        // Each of the four templates twice, in a row from x = -3.5 to 3.5, with z alternating
        // between 10 and 11.
        for (int i = 0; i < 8; ++i)
            s.Place("Enemys/enemy_" + std::to_string(1 + i % 4),
                    {-3.5f + static_cast<float>(i), 0, 10.0f + static_cast<float>(i % 2)});
        // An untimed frame, so that first-frame work does not count as the worst frame.
        s.scene.Frame(kStep);
        soldiers = s.Count(false);
        std::tie(worst, mean) = s.Measure();
    }
    if (soldiers != 8) {
        state.SkipWithError("the eight soldiers were not all there: nothing was measured");
        return;
    }
    ordinaryWorst = worst;
    ordinaryMean = mean;
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = mean;
}
// The benchmark's own time includes building the Stage; the counters hold the frame cost.
BENCHMARK(BM_OrdinaryFightOfEightSoldiers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SpellBossWithTwelveSoldiersAndSixMissiles(benchmark::State& state) {
    double worst = 0, mean = 0;
    int soldiers = 0, missiles = 0;
    for (auto _ : state) {
        Stage s("spell_1");
        engine::SceneObject* root = s.Place("Enemys/boss_spell", {0, -10, 14});
        BossDhfEnemy* boss = root ? root->GetComponentInChildren<BossDhfEnemy>(true) : nullptr;
        // Leaves both counts at 0, so the check after the loop reports the failure.
        if (!boss) break;
        // Far longer than the 371 steps (7.42 s) simulated here.
        boss->BossAttackInterval = 1e6f;  // the load below is the whole fight
        // Let it rise, then summon the group and fire a volley.
        for (int i = 0; i < 120; ++i)
            s.scene.Frame(kStep);
        for (int i = 0; i < 12; ++i)
            boss->BossCallSoldier();
        // One missile from each of the first six launch points. With fewer points the loop ends
        // early and the check below rejects the run.
        for (size_t i = 0; i < 6 && i < boss->lauchPointList.size(); ++i)
            boss->LauchMissile(boss->lauchPointList[i].Get());
        s.scene.Frame(kStep);
        soldiers = s.Count(true);
        missiles = s.Missiles();
        std::tie(worst, mean) = s.Measure();
    }
    // The counts are taken just before measuring and must match exactly: 11 soldiers would make a
    // lighter fight, and its ratio would mislead.
    if (soldiers != 12 || missiles != 6) {
        const std::string why = "the fight was not set: " + std::to_string(soldiers) +
                                " soldiers, " + std::to_string(missiles) + " missiles";
        state.SkipWithError(why.c_str());
        return;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = mean;
    if (ordinaryWorst > 0) state.counters["worst_vs_ordinary"] = worst / ordinaryWorst;
    if (ordinaryMean > 0) state.counters["mean_vs_ordinary"] = mean / ordinaryMean;
}
BENCHMARK(BM_SpellBossWithTwelveSoldiersAndSixMissiles)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
