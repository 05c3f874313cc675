// Pictures of a fight and of the win window while the bot plays levels 1 to 3 on through the
// save, kept in the build folder (screenshots/) so they can be looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/ads/local_ads.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/puppet/puppet.h"
#include "game/base/behaviour_extensions.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/player/projectiles/bullet.h"
#include "game/ui/fail.h"
#include "game/ui/hint.h"
#include "game/ui/main_ui.h"
#include "game/ui/set_up.h"
#include "game/ui/settle.h"
#include "tests/screenshot_moments.h"

namespace fs = std::filesystem;

namespace {

bool ArmGone(const Enemy& e) {
    const engine::Puppet* p = e.puppet.Get();
    if (!p) return false;
    using B = engine::HumanoidBone;
    for (B bone : {B::LUpperArm, B::RUpperArm, B::LForearm, B::RForearm}) {
        const int m = p->MuscleIndex(bone);
        if (m >= 0 && !p->muscle(m).connected) return true;
    }
    return false;
}

// A nail stuck in a wall (or a prop) still carries an enemy bone.
bool PinnedToAWall(engine::Scene& scene) {
    const int stuck = engine::Layers::NameToLayer("NailedNail");
    const int enemy = engine::Layers::NameToLayer("Enemy");
    for (Bullet* nail : scene.FindObjectsOfType<Bullet>()) {
        if (nail->sceneObject().layer() != stuck) continue;
        for (const auto& c : nail->NailingColliders())
            if (c && c->sceneObject().layer() == enemy) return true;
    }
    return false;
}

bool FullSize(const engine::SceneObject* o) {
    return o && o->activeInHierarchy() && o->transform().localScale().x > 0.999f;
}

using pictures::Moment;
using pictures::TakeMoments;

TEST(Screenshots, FightAndWinWindow) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "pictures are taken by the release build";
#endif
    const fs::path shots = pictures::Folder();
    auto anyEnemy = [](engine::Scene& s, auto pred) {
        for (Enemy* e : s.FindObjectsOfType<Enemy>())
            if (pred(*e)) return true;
        return false;
    };
    const std::vector<Moment> moments = {
        // A living enemy with nails in it. (Two nails in one soldier no longer comes within
        // five levels: from level 4 on the bot fights with the weapons it takes in the shop.)
        {"fight_nails.png", 4,
         [&](engine::Scene& s) {
             return anyEnemy(s, [](Enemy& e) {
                 return e.m_state != ActorState::Dead && !e.GetFixedNail(true).empty();
             });
         }},
        {"fight_torn_arm.png", 2, [&](engine::Scene& s) { return anyEnemy(s, ArmGone); }, false},
        {"fight_pinned.png", 20, PinnedToAWall, false},
        {"hud_hints.png", 6,
         [](engine::Scene& s) {
             for (Hint* h : s.FindObjectsOfType<Hint>())
                 if (h->transform().parent() && h->sceneObject().activeInHierarchy()) return true;
             return false;
         }},
        // The frame the multiplier button is first live, before the bot presses it.
        {"win_window_gold.png", 0,
         [](engine::Scene& s) {
             Settle* w = s.FindObjectOfType<Settle>();
             if (!w || !w->arrowSeq || !FullSize(w->ImagePrize.Get())) return false;
             const engine::Transform* mask =
                 TransformExtensions::GetChildByName(&w->GetAdBtn->transform(), "Mask");
             return mask && !mask->sceneObject().activeSelf();
         }},
        {"win_window_weapon.png", 0,
         [](engine::Scene& s) {
             Settle* w = s.FindObjectOfType<Settle>();
             return w && FullSize(w->NextBtn.Get());
         }},
    };
    Options o;
    o.headless = true;
    o.autoplay = true;
    // Five levels: the bot's head shots end most fights of the first three before a soldier
    // carries two nails.
    o.levels = 5;
    o.seed = 1;
    o.frames = 8000;  // per level; the bot needs about 4000
    TakeMoments(o, moments, shots);
}

// The HUD before the run with its guide and strip, the settings drawer open, the fail window
// and the advert: a bot that never fires, with videos that reward.
TEST(Screenshots, HudDrawerFailWindowAndAdvert) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "pictures are taken by the release build";
#endif
    const fs::path shots = pictures::Folder();
    auto state = [](engine::Scene&) {
        Game* g = Game::Existing();
        return g ? g->GetState() : GameState::Ready;
    };
    const std::vector<Moment> moments = {
        {"hud_before_run.png", 0,
         [&](engine::Scene& s) {
             MainUI* hud = s.FindObjectOfType<MainUI>();
             return hud && state(s) == GameState::None && hud->guide->activeInHierarchy();
         }},
        {"settings_drawer.png", 0,
         [](engine::Scene& s) {
             ::SetUp* d = s.FindObjectOfType<::SetUp>();
             return d && d->isOpenDrawer && d->optCompleted;
         }},
        {"fail_window.png", 0,
         [](engine::Scene& s) {
             Fail* f = s.FindObjectOfType<Fail>();
             return f && FullSize(f->resurrectBtn.Get());
         }},
        {"advert_overlay.png", 20,
         [](engine::Scene& s) { return s.FindObjectOfType<engine::AdvertOverlay>() != nullptr; }},
    };
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.level = 2;
    o.botIdle = true;
    o.ads = engine::LocalAdMode::Ready;
    o.frames = 8000;
    int64_t runFrom = -1;
    TakeMoments(o, moments, shots, [&](engine::Scene& s, int64_t frame) {
        // Opens the drawer once, a moment into the run (the idle bot touches nothing then).
        if (runFrom < 0 && state(s) == GameState::Gaming) runFrom = frame;
        if (runFrom >= 0 && frame == runFrom + 30)
            if (::SetUp* d = s.FindObjectOfType<::SetUp>())
                if (auto* b = d->SetUpBtn->GetComponent<engine::ui::Button>()) b->Click();
    });
}

}  // namespace
