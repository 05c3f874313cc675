/*
 * Holds handles to brains and virtual cameras and turns them into plain pointers through one
 * filter, which also drops dead handles as it reads. LateUpdate applies the brains that pass it.
 */
#include "engine/camera/camera_registry.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"

namespace engine {
namespace {

template <class T>
std::vector<T*> Live(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) { return !h.Get(); });
    std::vector<T*> out;
    out.reserve(list.size());
    for (const Handle<T>& h : list) {
        T* t = h.Get();
        // An inactive object is skipped but stays listed, so it comes back once it is active
        // again.
        if (t->sceneObject().activeInHierarchy() && !t->isDestroying()) out.push_back(t);
    }
    return out;
}

}  // namespace

void CameraRegistry::Add(CameraBrain* brain) {
    brains_.emplace_back(brain);
}

void CameraRegistry::Add(VirtualCamera* camera) {
    cameras_.emplace_back(camera);
}

std::vector<VirtualCamera*> CameraRegistry::VirtualCameras() {
    return Live(cameras_);
}

void CameraRegistry::LateUpdate(Scene& scene, float dt) {
    // Live returns its own vector, so a brain added during Apply does not disturb this loop.
    for (CameraBrain* brain : Live(brains_))
        brain->Apply();
}

}  // namespace engine
