#pragma once
// Steps every enabled animator of a scene once per frame, after the components' Update and
// the timed routines, so the pose reflects the parameters set during that frame and
// LateUpdate (cameras, attachments) sees the new pose.
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class Animator;

class AnimatorSystem : public SceneSystem {
public:
    int Order() const override { return 10; }
    void Update(Scene& scene, float dt) override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t Count() const;

private:
    std::vector<Handle<Animator>> animators_;
    bool iterating_ = false;
};

}  // namespace engine
