/*
 * Casts a ray each frame from the target back toward this object, fades what it hits, and restores
 * what the previous frame hit but this one did not. The two object lists carry that comparison
 * from frame to frame.
 */
#include "game/player/fx/mask_camera.h"

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_queries.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/common.h"

void MaskCamera::Start() {
    lastColliderObject.clear();
    colliderObject.clear();
}

void MaskCamera::Update() {
    engine::SceneObject* target = Target.Get();
    if (!target) return;
    const engine::Vec3 from = target->transform().position();
    const engine::Vec3 d = (from - transform().position()).Normalized();
    int mask = engine::kAllLayers;
    // Names without a layer are skipped, and the rest are combined as bits: layers 3 and 5 give 8
    // | 32 = 40.
    if (!maskLayers.empty()) {
        mask = 0;
        for (const std::string& name : maskLayers) {
            const int layer = engine::Layers::NameToLayer(name);
            if (layer >= 0) mask |= 1 << layer;
        }
    }
    engine::Physics::RaycastAll(scene(), from, -d, hits_, 100.0f, mask);
    // The old hits must be saved before the list is refilled, or nothing would be left to restore.
    lastColliderObject = colliderObject;
    colliderObject.clear();
    for (const engine::RaycastHit& hit : hits_) {
        engine::Collider* c = hit.collider.Get();
        if (!c) continue;
        colliderObject.emplace_back(&c->sceneObject());
        SetMaterialsColor(&c->sceneObject(), 0.4f);
    }
    // Objects hit in both frames are nulled here, so the loop after it makes only the others
    // opaque. If A and B were hit before and B and C now, only A is restored.
    for (auto& last : lastColliderObject) {
        for (const auto& now : colliderObject) {
            if (now && last == now) {
                last = nullptr;  // still in the way
                break;
            }
        }
    }
    for (const auto& last : lastColliderObject) {
        if (engine::SceneObject* obj = last.Get()) SetMaterialsColor(obj, 1.0f);
    }
}

void MaskCamera::SetMaterialsColor(engine::SceneObject* obj, float Transpa) {
    if (!obj) return;
    for (engine::MeshRenderer* r : obj->GetComponentsInChildren<engine::MeshRenderer>())
        SetMaterialsColor(*r, Transpa);
}

void MaskCamera::SetMaterialsColor(engine::MeshRenderer& renderer, float Transpa) {
    const size_t count = renderer.materialCount();
    for (size_t i = 0; i < count; ++i) {
        engine::Material* m = renderer.material(i);
        if (!m) continue;
        // The mode follows the alpha: 0.4 selects Transparent, 1.0 selects Opaque.
        Common::SetRenderingMode(*m,
                                 Transpa >= 1 ? RenderingMode::Opaque : RenderingMode::Transparent);
        engine::Color c = m->color();
        c.a = Transpa;
        m->SetColor(c);
    }
}
