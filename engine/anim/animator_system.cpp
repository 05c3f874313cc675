/*
 * Keeps handles to the registered animators and evaluates the active ones each frame. Remove only
 * nulls a slot, so indexes stay valid if an event handler calls it mid-pass; Update erases the
 * empty slots afterwards, and Count skips them until then.
 */
#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine {

void AnimatorSystem::Add(Animator* animator) {
    for (const auto& h : animators_) {
        if (h.Get() == animator) return;
    }
    animators_.emplace_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    for (auto& h : animators_) {
        if (h.Get() == animator) h = nullptr;  // compacted after the frame's pass
    }
}

size_t AnimatorSystem::Count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                             [](const auto& h) { return h.Get() != nullptr; }));
}

void AnimatorSystem::Update(Scene& scene, float dt) {
    if (iterating_) return;
    iterating_ = true;
    // Animators added by an event handler during the pass start on the next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied rather than referenced, because an Add during Evaluate can reallocate the vector.
        const Handle<Animator> h = animators_[i];
        Animator* a = h.Get();
        if (a && a->isActiveAndEnabled()) a->Evaluate(dt);
    }
    iterating_ = false;
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [](const auto& h) { return h.Get() == nullptr; }),
                     animators_.end());
}

}  // namespace engine
