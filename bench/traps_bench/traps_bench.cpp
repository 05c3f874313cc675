// Six traps (one of each kind) and six oil drums going off together among twelve soldiers:
// the worst frame of one fixed step (processor time; goal: under 8 ms) against the idle frames
// of the same stage before anything went off (worst_over_idle), and the live objects after the
// stage is torn down and built again, which must not grow.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/settings_service.h"
#include "game/base/event_manager.h"
#include "game/base/impacts.h"
#include "game/base/scene_singleton.h"
#include "game/data/game_layers.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/path_point.h"
#include "game/traps/oil_drum.h"
#include "game/traps/organ.h"

namespace {

using engine::Vec3;

// Sets off a stage of traps and oil drums at once and records the most expensive frame in
// processor time of the calling thread, so waiting and work on other threads are not counted.
// Every iteration builds a stage, lets it settle while sampling idle frames, triggers everything,
// then destroys the stage and counts the live objects. A hit subscription counts what went off,
// and the result is rejected if the totals fall short. Scene, settings and resources are set up
// and released in a fixed order around the loop.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Returns null when the template does not load, so callers that use the result must check it.
// Position is set after parenting, and yaw is in degrees.
engine::SceneObject* Place(engine::Scene& scene, engine::Transform* parent, const std::string& path,
                           const Vec3& at, float yaw = 0) {
    auto tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) return nullptr;
    engine::SceneObject* o = tpl->Instantiate(scene, parent);
    o->transform().SetPosition(at);
    o->transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
    return o;
}

// Six bays along +Z, each with a trap, a drum and two soldiers on one route point.
engine::SceneObject* BuildStage(engine::Scene& scene) {
    // Everything placed hangs under this root, so destroying it clears the whole stage.
    engine::SceneObject* root = scene.CreateObject("Stage");
    PathPoint* point = scene.CreateObject("point", &root->transform())->AddComponent<PathPoint>();
    const char* kinds[] = {"OrganArrow", "OrganGround", "OrganBall",
                           "OrganSky",   "OrganGrind",  "OrganRollPrick"};
    for (int i = 0; i < 6; ++i) {
        // Bays sit at z = 10, 22 and so on up to 70, within the floor's span of -20 to 100.
        const float z = 10.0f + 12.0f * i;
        // Comparing through std::string matters: two char pointers would compare addresses, not
        // text. The arrow trap alone stands off to the side, turned by -90 degrees.
        Place(scene, &root->transform(), std::string("Organ/") + kinds[i],
              {kinds[i] == std::string("OrganArrow") ? 4.2f : 0.0f, 0, z},
              kinds[i] == std::string("OrganArrow") ? -90.0f : 0.0f);
        Place(scene, &root->transform(), "Organ/OilDrum", {-3.0f, 0.62f, z + 2});
        for (float x : {-1.0f, 1.2f}) {
            engine::SceneObject* s =
                Place(scene, &root->transform(), "Enemys/enemy_1", {x, 0, z + 0.5f}, 180);
            if (Enemy* e = s ? s->GetComponentInChildren<Enemy>(true) : nullptr)
                e->lookPathPoint = point;
        }
    }
    return root;
}

void BM_SixTrapsAndSixDrumsGoOffTogether(benchmark::State& state) {
    GameLayers::Register();
    RegisterGameComponents();
    engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
    engine::InstallSettings(engine::SettingsStore::OpenInMemory());
    SceneSingletonRegistry::ResetAll();
    double worst = 0, idle = 0;
    int traps = 0, drums = 0;
    size_t liveAfterFirst = 0, liveAfterLast = 0;
    int64_t stages = 0;
    {
        engine::Scene scene;
        scene.MakeCurrent();
        Game* game = scene.CreateObject("Game")->AddComponent<Game>();
        game->SetState(GameState::Gaming);
        // Awards are paid as usual; nothing here shows them.
        EventManager::Instance()->On(CTEventType::HINT_NUMBER, CallBack([](const EventArgs&) {}));
        engine::SceneObject* floor = scene.CreateObject("Floor");
        floor->SetLayer(engine::Layers::NameToLayer("Ground"));
        floor->transform().SetPosition({0, -0.5f, 40});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 120});
        // The handler writes to the local counters by reference, and the subscription is declared
        // after the scene, so it ends before the scene does.
        engine::Subscription watch = Impacts::Of(scene).Subscribe([&](const Hit& h) {
            // A hit whose sender is also its target is taken as the sign that a trap or drum went
            // off; hits on soldiers are passed over.
            if (!h.by || h.by != h.target) return;
            if (h.source == HitSource::Trap) ++traps;
            if (h.source == HitSource::Blast) ++drums;
        });
        for (auto _ : state) {
            engine::SceneObject* stage = BuildStage(scene);
            // Past the grinder's first two seconds, soldiers settled.
            for (int i = 0; i < 120; ++i) {
                const double t0 = ThreadCpuMs();
                scene.Frame(0.02f);
                // The first 100 frames (2 seconds) are ignored, and idle keeps the highest of the
                // last 20, over all stages. A worst frame is thus compared with a worst frame, not
                // with an average.
                if (i >= 100) idle = std::max(idle, ThreadCpuMs() - t0);
            }
            // Both loops run between two frames, so all the traps and drums are triggered before
            // the next one is timed.
            for (Organ* trap : scene.FindObjectsOfType<Organ>())
                trap->OpenOrgan();
            for (OilDrum* drum : scene.FindObjectsOfType<OilDrum>())
                drum->Explosion();
            for (int i = 0; i < 150; ++i) {
                const double t0 = ThreadCpuMs();
                scene.Frame(0.02f);
                // Never reset between stages, so this is the worst of all 150-frame windows.
                worst = std::max(worst, ThreadCpuMs() - t0);
            }
            // The run's reset: the stage and every nail it released go.
            scene.Destroy(stage);
            // Nails are destroyed separately from the stage. A handle may already be empty, hence
            // the check, and the list is cleared only after the walk.
            for (const auto& nail : game->bullets)
                if (engine::SceneObject* o = nail.Get()) scene.Destroy(o);
            game->bullets.clear();
            game->armorCloths.clear();
            for (int i = 0; i < 30; ++i)
                scene.Frame(0.02f);
            // The baseline is taken after the first reset, so objects that the first run creates
            // once and keeps do not count as growth.
            if (++stages == 1) liveAfterFirst = scene.ObjectCount();
            liveAfterLast = scene.ObjectCount();
        }
    }
    // The block above has ended, so the scene is gone before the resources and settings it used
    // are released.
    engine::Resources::ReleaseAll();
    engine::InstallSettings(nullptr);
    // The counters add up over all stages: three stages need at least 18 of each.
    if (traps < 6 * stages || drums < 6 * stages) {
        state.SkipWithError("not every trap and drum went off: nothing was measured");
        return;
    }
    state.counters["worst_step_ms"] = worst;
    state.counters["idle_step_ms"] = idle;
    state.counters["worst_over_idle"] = idle > 0 ? worst / idle : 0;
    state.counters["live_objects_after_reset"] = static_cast<double>(liveAfterLast);
    state.counters["live_growth"] =
        static_cast<double>(liveAfterLast) - static_cast<double>(liveAfterFirst);
    // With a single stage both counts are the same reading, so there is nothing to compare.
    if (stages > 1 && liveAfterLast > liveAfterFirst)
        state.SkipWithError("live objects grew from one reset to the next");
}

}  // namespace

BENCHMARK(BM_SixTrapsAndSixDrumsGoOffTogether)->Iterations(3)->Unit(benchmark::kMillisecond);
