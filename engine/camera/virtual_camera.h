#pragma once
// A virtual camera: a pose the real camera can take. It may follow a target (keeping an
// offset, with damping) and look at one; otherwise its own transform is the pose. The camera
// brain on the real camera picks the live virtual camera with the highest priority.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class VirtualCamera : public Component {
    ENGINE_COMPONENT(VirtualCamera)
public:
    int priority = 10;
    Handle<SceneObject> follow;
    Handle<SceneObject> lookAt;
    Vec3 followOffset{0, 0, 0};  // in the follow target's space
    Vec3 lookAtOffset{0, 0, 0};  // world offset from the look-at target
    float followDamping = 0;     // seconds to close most of the gap; 0 = rigid
    float lookDamping = 0;
    // Whether the look-at target turns the camera. Off, the target only names what the rig
    // is about and the camera keeps the rotation its own transform is given.
    bool aimAtLookAt = true;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    // Moves towards the follow and look-at targets; the brain calls it once per frame, after
    // every LateUpdate has moved the targets.
    void UpdatePose(float dt);

    // The pose this camera asks for, after follow and look-at.
    Vec3 Position() const;
    Quat Rotation() const;
    // When it last became live, so equal priorities go to the most recent.
    int64_t activatedFrame() const { return activatedFrame_; }

private:
    int64_t activatedFrame_ = 0;
    int64_t posedFrame_ = -1;
};

}  // namespace engine

namespace engine {
void RegisterCameraComponents();
}  // namespace engine
