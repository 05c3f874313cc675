// Pictures of a fight and of the win window while the bot plays levels 1 to 3 on through the
// save, kept in the build folder (screenshots/) so they can be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/puppet/puppet.h"
#include "engine/render/image_io.h"
#include "game/enemies/enemy.h"
#include "game/player/projectiles/bullet.h"
#include "game/ui/settle.h"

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

// Each picture is taken a few frames after the moment it shows first happens, so the motion
// has started (a limb flying, a body hanging).
struct Moment {
    const char* file;
    int delay;
    std::function<bool(engine::Scene&)> happened;
    bool required = true;  // false: the bot's play need not bring it about
};

TEST(Screenshots, FightAndWinWindow) {
    const fs::path shots = fs::path(PF_BINARY_DIR) / "screenshots";
    fs::create_directories(shots);
    auto anyEnemy = [](engine::Scene& s, auto pred) {
        for (Enemy* e : s.FindObjectsOfType<Enemy>())
            if (pred(*e)) return true;
        return false;
    };
    const std::vector<Moment> moments = {
        {"fight_nails.png", 4,
         [&](engine::Scene& s) {
             return anyEnemy(s, [](Enemy& e) {
                 return e.m_state != ActorState::Dead && e.GetFixedNail(true).size() >= 2;
             });
         }},
        {"fight_torn_arm.png", 2, [&](engine::Scene& s) { return anyEnemy(s, ArmGone); }, false},
        {"fight_pinned.png", 20, PinnedToAWall, false},
        {"win_window_gold.png", 0,
         [](engine::Scene& s) {
             Settle* w = s.FindObjectOfType<Settle>();
             return w && w->arrowSeq && FullSize(w->GetGoldBtn.Get());
         }},
        {"win_window_weapon.png", 0,
         [](engine::Scene& s) {
             Settle* w = s.FindObjectOfType<Settle>();
             return w && FullSize(w->NextBtn.Get());
         }},
    };
    std::map<std::string, int64_t> due;  // file -> frame to take it
    std::map<std::string, bool> taken;
    AutoplayHooks hooks;
    hooks.capture = [&](engine::Scene& scene,
                        int64_t frame) -> std::optional<std::filesystem::path> {
        for (const Moment& m : moments) {
            if (taken[m.file]) continue;
            if (!due.count(m.file) && m.happened(scene)) due[m.file] = frame + m.delay;
            if (due.count(m.file) && frame >= due[m.file]) {
                taken[m.file] = true;
                return shots / m.file;  // one picture per frame at most
            }
        }
        return std::nullopt;
    };
    std::string tmpl = (fs::temp_directory_path() / "pinfall-shots-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    for (const Moment& m : moments)
        fs::remove(shots / m.file);
    Options o;
    o.headless = true;
    o.autoplay = true;
    // Five levels: the bot's head shots end most fights of the first three before a soldier
    // carries two nails.
    o.levels = 5;
    o.seed = 1;
    o.dataDir = dir;
    o.frames = 8000;  // per level; the bot needs about 4000
    std::vector<AutoplayResult> results;
    ASSERT_EQ(RunAutoplay(o, results, hooks), kExitOk);
    fs::remove_all(dir);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.file);
        if (!m.required && !taken[m.file]) {
            std::cout << m.file << ": the bot's play did not bring that about\n";
            continue;
        }
        ASSERT_TRUE(taken[m.file]) << "that moment never came";
        engine::ImagePtr shot = engine::LoadImageFile(shots / m.file);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width, 540);
        EXPECT_EQ(shot->height, 960);
    }
}

}  // namespace
