/*
 * Builds small scenes for physics tests, steps them at a fixed rate and keeps a record of the
 * contact callbacks an object receives. A test makes its objects with the builders, lets Simulate
 * run whole frames, then reads positions or the log's entries. The builders give back the pointer
 * CreateObject returned, so a test can go on changing the object. Callbacks reach the log only on
 * the object that carries it, and each one is stored before the test's own hook runs.
 */
#pragma once
// Small scenes built in code for the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test {

using namespace engine;

// Only a positive mass adds a Rigidbody, so the default of 0 gives a collider with no body. The
// layer is set before the collider is added, so the collider starts out on it; a layer changed
// later counts only from the next step.
inline SceneObject* MakeBox(Scene& scene, const std::string& name, const Vec3& position,
                            const Vec3& size, float mass = 0, int layer = 0) {
    SceneObject* o = scene.CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    o->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
    return o;
}

inline SceneObject* MakeSphere(Scene& scene, const std::string& name, const Vec3& position,
                               float radius, float mass = 0, int layer = 0) {
    SceneObject* o = scene.CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
    return o;
}

// A 20 x 1 x 20 static floor whose top is at y = 0.
inline SceneObject* MakeFloor(Scene& scene, int layer = 0) {
    // The centre sits half the height below zero: -0.5 + 1 / 2 = 0.
    return MakeBox(scene, "floor", {0, -0.5f, 0}, {20, 1, 20}, 0, layer);
}

inline void Simulate(Scene& scene, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame, because the float division may land
    // just under a whole number. For example, 2 seconds gives 100 frames.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i)
        scene.Frame(0.02f);
}

// Records every contact and trigger call it hears.
class ContactLog : public Component {
    ENGINE_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string what;   // "enter", "stay", "exit", "trigger-enter", "trigger-exit"
        std::string other;  // the other object's name
        Vec3 relativeVelocity;
        Vec3 otherVelocity;
        Vec3 normal;  // first contact's normal, if any
        int contacts = 0;
        bool inFixedStep = false;
    };
    std::vector<Entry> entries;
    std::function<void(const Collision&)> onEnter;
    std::function<void(Collider&)> onTriggerEnter;

    // Matches the whole string, so counting "enter" leaves out "trigger-enter".
    int Count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : entries)
            n += e.what == what;
        return n;
    }
    void OnCollisionEnter(const Collision& c) override {
        Add("enter", c);
        // The hook is optional, and calling an empty std::function would throw. It runs after Add,
        // so it already finds this contact at the back of entries.
        if (onEnter) onEnter(c);
    }
    void OnCollisionStay(const Collision& c) override { Add("stay", c); }
    void OnCollisionExit(const Collision& c) override { Add("exit", c); }
    void OnTriggerEnter(Collider& other) override {
        // A trigger call brings a Collider and no Collision, so the velocities and the normal stay
        // at their defaults and contacts is 0. The values are positional and must follow the field
        // order of Entry.
        entries.push_back({"trigger-enter",
                           other.sceneObject().name(),
                           {},
                           {},
                           {},
                           0,
                           scene().time().inFixedStep});
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        entries.push_back({"trigger-exit",
                           other.sceneObject().name(),
                           {},
                           {},
                           {},
                           0,
                           scene().time().inFixedStep});
    }

private:
    void Add(const std::string& what, const Collision& c) {
        // The other object may be null here, and is then logged as "?".
        Entry e{what,
                c.object ? c.object->name() : "?",
                c.relativeVelocity,
                c.otherVelocity,
                {},
                c.contactCount(),
                scene().time().inFixedStep};
        // The first contact is read only if there is one; otherwise the normal keeps its default
        // value.
        if (c.contactCount() > 0) e.normal = c.GetContact(0).normal;
        entries.push_back(e);
    }
};

}  // namespace physics_test
