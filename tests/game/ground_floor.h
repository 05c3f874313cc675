#pragma once
// A flat slab on the Ground layer, its top at y = 0, for scenes that need something to stand on.
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"

inline engine::SceneObject* AddGroundFloor(engine::Scene& scene, float size) {
    engine::SceneObject* floor = scene.CreateObject("Floor");
    floor->SetLayer(engine::Layers::NameToLayer("Ground"));
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({size, 1, size});
    return floor;
}
