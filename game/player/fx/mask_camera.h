#pragma once
// Keeps a target visible from its camera: whatever stands on the line between them is faded
// to alpha 0.4 while it is in the way and made opaque again once it is not.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class MeshRenderer;
}

class MaskCamera : public engine::Component {
    ENGINE_COMPONENT(MaskCamera)
public:
    engine::Handle<engine::SceneObject> Target;
    std::vector<std::string> maskLayers;  // empty: every layer
    std::vector<engine::Handle<engine::SceneObject>> lastColliderObject;
    std::vector<engine::Handle<engine::SceneObject>> colliderObject;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("Target", Target);
        v.Field("maskLayers", maskLayers);
    }
    void Start() override;
    void Update() override;

    static void SetMaterialsColor(engine::SceneObject* obj, float Transpa);
    static void SetMaterialsColor(engine::MeshRenderer& renderer, float Transpa);

private:
    std::vector<engine::RaycastHit> hits_;
};
