/*
 * Chooses one virtual camera each frame and writes its pose to the real camera's transform. Apply
 * updates the virtual cameras first, then picks the live one, blends towards it and adds shake
 * last. With no live camera the transform stays where it was.
 */
#include "engine/camera/camera_brain.h"

#include "engine/camera/camera_impulse.h"
#include "engine/camera/camera_registry.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene.h"

namespace engine {

// Highest priority wins, and among equals the one activated latest; if that ties too, the first in
// the registry's order stays.
VirtualCamera* CameraBrain::PickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : scene().GetOrAddSystem<CameraRegistry>().VirtualCameras()) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activatedFrame() > best->activatedFrame()))
            best = v;
    }
    return best;
}

void CameraBrain::Awake() {
    scene().GetOrAddSystem<CameraRegistry>().Add(this);
}

void CameraBrain::Apply() {
    if (!isActiveAndEnabled()) return;
    const float dt = scene().time().deltaTime;
    for (VirtualCamera* v : scene().GetOrAddSystem<CameraRegistry>().VirtualCameras())
        v->UpdatePose(dt);
    VirtualCamera* live = PickLive();
    if (!live) return;
    if (live != active_.Get()) {
        // The first camera is taken at once; later switches ease from where the view is.
        blendDuration_ = active_ ? defaultBlendTime : 0;
        // Starts from the pose on screen, not the old camera's, so a switch in the middle of a
        // blend does not jump.
        blendElapsed_ = 0;
        blendFromPosition_ = transform().position();
        blendFromRotation_ = transform().rotation();
        active_ = live;
    }
    Vec3 position = live->Position();
    Quat rotation = live->Rotation();
    if (blendElapsed_ < blendDuration_) {
        blendElapsed_ += scene().time().deltaTime;
        const float t = Clamp01(blendElapsed_ / blendDuration_);
        // Smoothstep: 0.5 s into a 2 s blend, t is 0.25 and eased about 0.16. The target is read
        // anew each frame, so the blend lands on a moving camera.
        const float eased = t * t * (3 - 2 * t);
        position = Lerp(blendFromPosition_, position, eased);
        rotation = Slerp(blendFromRotation_, rotation, eased);
    }
    if (auto* listener = live->GetComponent<CameraImpulseListener>()) {
        Vec3 offset;
        float roll = 0;
        listener->Current(offset, roll);
        // The offset is turned into the camera's own axes, before roll is applied.
        position += rotation * offset;
        rotation = rotation * Quat::AngleAxis(roll, Vec3::Forward());
    }
    transform().SetPositionAndRotation(position, rotation);
}

void RegisterCameraComponents() {
    ComponentRegistry::Register<VirtualCamera>();
    ComponentRegistry::Register<CameraBrain>();
    ComponentRegistry::Register<CameraImpulseSource>();
    ComponentRegistry::Register<CameraImpulseListener>();
}

}  // namespace engine
