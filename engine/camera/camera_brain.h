#pragma once
// Sits on the real camera and moves it to the live virtual camera with the highest priority,
// easing between cameras over the blend time, and adding the shake of its listener.
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"

namespace engine {

class CameraBrain : public Component {
    ENGINE_COMPONENT(CameraBrain)
public:
    float defaultBlendTime = 2.0f;

    void Reflect(FieldVisitor& v) override { v.Field("defaultBlendTime", defaultBlendTime); }
    void Awake() override;
    // Runs after every component's LateUpdate (from a scene system), so targets have moved.
    void Apply();

    VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
    bool IsBlending() const { return blendElapsed_ < blendDuration_; }

private:
    VirtualCamera* PickLive() const;

    Handle<VirtualCamera> active_;
    Vec3 blendFromPosition_;
    Quat blendFromRotation_;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
};

}  // namespace engine
