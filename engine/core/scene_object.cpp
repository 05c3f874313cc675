/*
 * Builds and tears down scene objects, attaches components and reports changes of active state to
 * the scene. SetActive and a change of parent both end in RefreshActiveInHierarchy, which compares
 * the wanted state with the cached one and calls the scene only when they differ. Messages climb
 * from an object through the components of its ancestors.
 */
#include "engine/core/scene_object.h"

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(scene), number_(scene.nextObjectNumber_++), name_(std::move(name)), transform_(*this) {
    RegisterSelf();
}

SceneObject::~SceneObject() {
    // Components go first, while the object's other members still exist and it is still
    // registered.
    components_.clear();
    UnregisterSelf();
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    raw->RegisterSelf();
    components_.push_back(std::move(component));
    scene_.OnComponentAdded(raw);
    return raw;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void SceneObject::OnParentChanged() {
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    if (destroying_) return;
    const Transform* parent = transform_.parent();
    // The parent's flag stands in for the whole chain above it, so one level is enough.
    const bool now = activeSelf_ && (!parent || parent->sceneObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    if (now)
        scene_.Activate(*this);
    else
        scene_.Deactivate(*this);
}

bool SceneObject::SendMessageUpwards(std::string_view name, std::string_view argument) {
    bool handled = false;
    for (Transform* t = &transform_; t; t = t->parent()) {
        SceneObject& o = t->sceneObject();
        // The size is read afresh each round, so a handler may add components here without
        // breaking the loop.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (!c->isDestroying() && c->OnMessage(name, argument)) handled = true;
        }
    }
    return handled;
}

}  // namespace engine
