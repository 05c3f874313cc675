#pragma once
// The scene's camera brains and virtual cameras, listed as they wake and dropped as they go,
// so a brain never searches the scene for them. After every LateUpdate it has the brains move
// their cameras.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

class CameraRegistry : public SceneSystem {
public:
    int Order() const override { return 50; }
    void LateUpdate(Scene& scene, float dt) override;

    void Add(CameraBrain* brain);
    void Add(VirtualCamera* camera);
    // Those on active objects and not being destroyed, in the order they woke.
    std::vector<VirtualCamera*> VirtualCameras();

private:
    std::vector<Handle<CameraBrain>> brains_;
    std::vector<Handle<VirtualCamera>> cameras_;
};

}  // namespace engine
