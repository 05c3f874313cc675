// Pictures of every kind of trap just before and after it goes off, and of an oil drum's blast
// throwing soldiers, kept in the build folder (screenshots/). The bot plays with seed 1 the
// first level of the default table that has each, from a save standing at that level; each
// run ends with its last picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "engine/render/camera.h"
#include "game/base/impacts.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/scenes.h"
#include "game/player/player.h"
#include "game/player/projectiles/bullet.h"
#include "game/traps/organ.h"
#include "tests/screenshot_moments.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A save at `level` of table 341 (the default), the tutorial done and the sign-ins taken.
Options StandingAt(const TempDir& dir, int level) {
    auto store = engine::SettingsStore::Open(dir.path / "settings.db");
    EXPECT_TRUE(store);
    if (store) {
        store->SetInt("levelId0", level - 1);
        store->SetInt("ISUPGRADEOK", 1);
        store->SetInt("SIGNDAY", 7);
    }
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = 1;
    o.seed = 1;
    o.dataDir = dir.path;
    o.frames = 6000;  // a whole level takes the bot about 4000; the pictures come far sooner
    o.ab["ABCDtest"] = 311111;
    return o;
}

Organ* TrapOfKind(engine::Scene& s, const std::string& kind) {
    for (Organ* trap : s.FindObjectsOfType<Organ>())
        if (trap->TypeName() == kind) return trap;
    return nullptr;
}

const engine::Camera* MainCamera(engine::Scene& s) {
    Player* p = s.FindObjectOfType<Player>();
    return p ? p->mainCamera.Get() : nullptr;
}

// `at` is in the picture, at least `margin` (of its size) inside its edges and at most `reach`
// from the eye.
bool InView(engine::Scene& s, const engine::Vec3& at, float reach, float margin = 0.05f) {
    const engine::Camera* cam = MainCamera(s);
    if (!cam || (at - cam->transform().position()).Magnitude() > reach) return false;
    const engine::Vec3 v = cam->WorldToViewportPoint(at);
    return v.z > 0 && v.x > margin && v.x < 1 - margin && v.y > margin && v.y < 1 - margin;
}

// A nail of the player's in flight about to meet `at`: the trap a moment before it goes off.
bool NailClosingOn(engine::Scene& s, const engine::Vec3& at) {
    for (Bullet* nail : s.FindObjectsOfType<Bullet>()) {
        if (!nail->isActiveAndEnabled() || !nail->isMoving || nail->IsStopMove()) continue;
        const engine::Vec3 to = at - nail->transform().position();
        if (to.Magnitude() < 2.5f && engine::Dot(to, nail->bulletVelocity) > 0) return true;
    }
    return false;
}

struct TrapCase {
    int level;
    const char* kind;
    const char* name;
    int afterDelay;  // frames from going off to the "after" picture
    // The trap moves when it goes off (the roller): the "after" picture waits until it has
    // moved this far into the middle of the view.
    float moves = 0;
};

void PrintTo(const TrapCase& c, std::ostream* os) {
    *os << c.kind << " on level " << c.level;
}

class TrapShots : public testing::TestWithParam<TrapCase> {};

TEST_P(TrapShots, BeforeAndAfterItGoesOff) {
    const TrapCase& c = GetParam();
    const std::string kind = c.kind;
    const std::string before = std::string("trap_") + c.name + "_before.png";
    const std::string after = std::string("trap_") + c.name + "_after.png";
    engine::Vec3 heldAt;
    const std::vector<pictures::Moment> moments = {
        // The nail that sets it off, on its way to the switch.
        {before.c_str(), 0,
         [&](engine::Scene& s) {
             Organ* t = TrapOfKind(s, kind);
             return t && !t->IsTrigger() && t->triggerSwitch &&
                    NailClosingOn(s, t->triggerSwitch->position());
         }},
        {after.c_str(), c.afterDelay,
         [&](engine::Scene& s) {
             Organ* t = TrapOfKind(s, kind);
             if (!t) return false;
             const engine::Vec3 at = t->transform().position();
             if (!t->IsTrigger()) {
                 heldAt = at;
                 return false;
             }
             return c.moves <= 0 ||
                    ((at - heldAt).Magnitude() >= c.moves && InView(s, at, 30, 0.2f));
         }},
    };
    TempDir dir;
    pictures::TakeMoments(StandingAt(dir, c.level), moments, pictures::Folder());
}

// Each kind's first level in the table; the delays let the volley fly and the jaws meet
// before the camera turns away to the next soldier.
INSTANTIATE_TEST_SUITE_P(
    Traps, TrapShots,
    testing::Values(TrapCase{6, "OrganArrow", "arrow", 14},
                    TrapCase{9, "OrganGround", "ground", 24}, TrapCase{11, "OrganBall", "ball", 32},
                    TrapCase{13, "OrganSky", "sky", 24}, TrapCase{16, "OrganGrind", "grind", 16},
                    TrapCase{19, "OrganRollPrick", "rollprick", 0, 2.0f}),
    [](const testing::TestParamInfo<TrapCase>& info) { return std::string(info.param.name); });

// Level 4 opens on a drum between two soldiers: the picture is of the first blast near the
// player that reaches a soldier, as the bodies fly.
TEST(DrumShots, ABlastThrowsSoldiers) {
    TempDir dir;
    int blasts = 0;
    engine::Subscription watch;
    const std::vector<pictures::Moment> moments = {
        {"drum_blast.png", 8, [&](engine::Scene&) { return blasts > 0; }},
    };
    auto reached = [](engine::Scene& s, const Hit& blast) {
        for (Enemy* e : s.FindObjectsOfType<Enemy>())
            if ((e->transform().position() - blast.point).Magnitude() <= blast.radius) return true;
        return false;
    };
    pictures::TakeMoments(
        StandingAt(dir, 4), moments, pictures::Folder(), [&](engine::Scene& s, int64_t) {
            if (watch.active() || s.activeSceneName() != Scenes::kGame) return;
            // A drum going off names itself as both what struck and what was struck.
            watch = Impacts::Of(s).Subscribe([&](const Hit& hit) {
                if (hit.source == HitSource::Blast && hit.by && hit.by == hit.target &&
                    InView(s, hit.point, 12) && reached(s, hit))
                    ++blasts;
            });
        });
}

}  // namespace
