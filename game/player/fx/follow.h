/*
 * Copies only the position in Update, leaving rotation and scale alone; when the target is gone,
 * the object stays where it last was.
 */
#pragma once
// Sticks its object to a target's position every frame.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

class Follow : public engine::Component {
    ENGINE_COMPONENT(Follow)
public:
    engine::Handle<engine::SceneObject> target;

    void Reflect(engine::FieldVisitor& v) override { v.Field("target", target); }
    void Update() override {
        if (engine::SceneObject* t = target.Get())
            transform().SetPosition(t->transform().position());
    }
};
