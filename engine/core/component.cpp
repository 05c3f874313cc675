/*
 * Reaches the transform and scene through the owning object, and hands changes of the enabled flag
 * to the scene.
 */
#include "engine/core/component.h"

#include "engine/core/scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

Scene& Component::scene() const {
    return owner_->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, during destruction or on an inactive object, only the flag changes and the
    // scene is not told.
    if (!awoken_ || destroying_ || !owner_->activeInHierarchy()) return;
    if (enabled)
        owner_->scene().EnableComponent(*this);
    else
        owner_->scene().DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && owner_->activeInHierarchy();
}

}  // namespace engine
