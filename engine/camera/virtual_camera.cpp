/*
 * Moves a transform towards a follow target and turns it towards a look-at target. Awake adds the
 * camera to the registry, and UpdatePose writes each damped step into the camera's own transform,
 * which Position and Rotation read back. The pose of one frame is therefore the starting point of
 * the next.
 */
#include "engine/camera/virtual_camera.h"

#include <cmath>

#include "engine/camera/camera_registry.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
// Exponential approach that closes ~99% of the gap in `damping` seconds, independent of frame rate.
float DampFactor(float damping, float dt) {
    // Snaps straight to the goal, and keeps a zero damping out of the division below.
    if (damping <= 0) return 1;
    // With dt equal to damping this is 1 - e^-4.6, about 0.99; two half steps leave e^-2.3 twice,
    // the same remainder.
    return 1.0f - std::exp(-4.6f * dt / damping);
}
}  // namespace

void VirtualCamera::Reflect(FieldVisitor& v) {
    v.Field("priority", priority);
    v.Field("follow", follow);
    v.Field("lookAt", lookAt);
    v.Field("followOffset", followOffset);
    v.Field("lookAtOffset", lookAtOffset);
    v.Field("followDamping", followDamping);
    v.Field("lookDamping", lookDamping);
    v.Field("aimAtLookAt", aimAtLookAt);
}

void VirtualCamera::Awake() {
    scene().GetOrAddSystem<CameraRegistry>().Add(this);
}

void VirtualCamera::OnEnable() {
    activatedFrame_ = scene().time().frameCount;
}

void VirtualCamera::UpdatePose(float dt) {
    // A second call in one frame would damp twice, so only the first moves the camera.
    if (posedFrame_ == scene().time().frameCount) return;
    posedFrame_ = scene().time().frameCount;
    if (SceneObject* f = follow.Get()) {
        const Vec3 goal = f->transform().TransformPoint(followOffset);
        transform().SetPosition(Lerp(transform().position(), goal, DampFactor(followDamping, dt)));
    }
    if (SceneObject* l = aimAtLookAt ? lookAt.Get() : nullptr) {
        // Reads the position after the follow step, so the aim fits where the camera now stands.
        const Vec3 dir = l->transform().position() + lookAtOffset - transform().position();
        // Within 0.0001 units of the target there is no usable direction, so the rotation stays as
        // it is.
        if (dir.SqrMagnitude() > 1e-8f) {
            const Quat goal = Quat::LookRotation(dir);
            transform().SetRotation(
                Slerp(transform().rotation(), goal, DampFactor(lookDamping, dt)));
        }
    }
}

Vec3 VirtualCamera::Position() const {
    return transform().position();
}
Quat VirtualCamera::Rotation() const {
    return transform().rotation();
}

}  // namespace engine
