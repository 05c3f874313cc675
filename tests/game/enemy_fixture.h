#pragma once
// A small stage for enemy tests: the game controller in a run, a floor, and real soldiers
// from the shipped template, each on a route point of its own; awards are recorded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/platform/settings_service.h"
#include "engine/puppet/puppet.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/event_manager.h"
#include "game/data/game_layers.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/game.h"
#include "game/game_flow/game_components.h"
#include "game/level/path_point.h"
#include "tests/game/ground_floor.h"

class EnemyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameLayers::Register();
        RegisterGameComponents();
        engine::SetAssetRoot(std::filesystem::path(engine::BuildSourceDir()) / "assets");
        engine::InstallSettings(engine::SettingsStore::OpenInMemory());
        engine::Resources::ReleaseAll();
        SceneSingletonRegistry::ResetAll();
        scene.MakeCurrent();
        game = scene.CreateObject("Game")->AddComponent<Game>();
        EventManager::Instance()->On(CTEventType::HINT_NUMBER, CallBack([this](const EventArgs& a) {
                                         awards.push_back(std::any_cast<int>(a.at(1)));
                                     }));
        AddGroundFloor(scene, 200);
        game->SetState(GameState::Gaming);
    }
    void TearDown() override {
        engine::Resources::ReleaseAll();
        engine::InstallSettings(nullptr);
    }
    // A fresh soldier standing at `at` on a point of its own; `setup` runs before its first
    // frame, where the level builder would set its armour and iron.
    Enemy* Spawn(const engine::Vec3& at, const std::function<void(Enemy&)>& setup = {},
                 const std::string& kind = "enemy_1") {
        PathPoint* point = scene.CreateObject("point")->AddComponent<PathPoint>();
        point->transform().SetPosition({at.x, 0, at.z});
        auto tpl = engine::Resources::LoadTemplate("Enemys/" + kind);
        if (!tpl) {
            ADD_FAILURE() << "no enemy template";
            return nullptr;
        }
        engine::SceneObject* root = tpl->Instantiate(scene);
        root->transform().SetPosition(at);
        Enemy* e = root->GetComponentInChildren<Enemy>(true);
        if (!e) {
            ADD_FAILURE() << "no Enemy in the template";
            return nullptr;
        }
        e->lookPathPoint = point;
        if (setup) setup(*e);
        scene.Frame(0.02f);
        EXPECT_TRUE(e->puppet && e->puppet->isBuilt());
        awards.clear();
        return e;
    }
    static engine::SceneObject* BoneObject(Enemy& e, engine::HumanoidBone b) {
        return e.puppet ? e.puppet->BoneObject(b) : nullptr;
    }
    static engine::Collider* Bone(Enemy& e, engine::HumanoidBone b) {
        engine::SceneObject* o = BoneObject(e, b);
        return o ? o->GetComponent<engine::Collider>() : nullptr;
    }
    static HumanSkeleton* Skeleton(Enemy& e, engine::HumanoidBone b) {
        engine::SceneObject* o = BoneObject(e, b);
        return o ? o->GetComponent<HumanSkeleton>() : nullptr;
    }
    // The armour collider over a bone (a child named like it, on the bone or on the holder
    // of its shape), or null.
    static engine::SceneObject* Armour(Enemy& e, engine::HumanoidBone b) {
        engine::SceneObject* bone = BoneObject(e, b);
        if (!bone) return nullptr;
        auto isArmour = [&](engine::Transform* t) {
            return t->sceneObject().name() == bone->name() &&
                   t->sceneObject().GetComponent<HumanBody>();
        };
        for (engine::Transform* c : bone->transform().children()) {
            if (isArmour(c)) return &c->sceneObject();
            if (c->sceneObject().name() != "Collider") continue;
            for (engine::Transform* g : c->children())
                if (isArmour(g)) return &g->sceneObject();
        }
        return nullptr;
    }
    // A named object anywhere under the enemy's root.
    static engine::SceneObject* Part(Enemy& e, const std::string& name) {
        engine::Transform* root = e.transform().parent();
        for (engine::MeshRenderer* r :
             root->sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->sceneObject().name() == name) return &r->sceneObject();
        return nullptr;
    }
    static std::string MaterialOf(engine::SceneObject* o) {
        auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
        engine::Material* m = r ? r->sharedMaterial(0) : nullptr;
        return m ? m->name : "";
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
            scene.Frame(0.02f);
    }

    engine::Scene scene;
    Game* game = nullptr;
    std::vector<int> awards;
};
