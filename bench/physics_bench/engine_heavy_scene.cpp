/*
 * Turns the layout's bodies and joints into scene objects with the shared tuning, then drives them
 * one step at a time. Objects are created in layout order, so the indices held by joints and
 * anchors find their objects directly. Both ways of stepping first move the kinematic anchors and
 * advance the same step count.
 */
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "heavy_scenes.h"

namespace physics_bench {

using namespace engine;

EngineHeavyScene::EngineHeavyScene() : layout_(MakeHeavyLayout()) {
    PhysicsSettings& settings = PhysicsWorld::Of(scene_).settings();
    settings.solverIterations = kSolverIterations;
    settings.sleepLinearVelocity = kSleepLinear;
    settings.sleepAngularVelocity = kSleepAngular;
    settings.contactProcessingThreshold = kContactProcessing;
    std::vector<SceneObject*> objects;
    for (const LayoutBody& b : layout_.bodies) {
        SceneObject* o = scene_.CreateObject("body");
        o->SetLayer(b.layer);
        o->transform().SetPosition(b.position);
        // Bodies with shape None get no collider: the anchors only hold joints and touch nothing.
        if (b.shape == LayoutBody::Box) {
            o->AddComponent<BoxCollider>()->SetSize(b.size);
        } else if (b.shape == LayoutBody::Capsule) {
            auto* c = o->AddComponent<CapsuleCollider>();
            c->SetRadius(b.size.x);
            c->SetHeight(b.size.y);
        }
        // The ground and level blocks have mass 0 and are not kinematic, so they get a collider
        // but no Rigidbody.
        if (b.mass > 0 || b.kinematic) {
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetMass(b.mass > 0 ? b.mass : 1);
            rb->SetIsKinematic(b.kinematic);
            rb->SetAngularDrag(kAngularDrag);
        }
        objects.push_back(o);
    }
    for (const LayoutJoint& j : layout_.joints) {
        SceneObject* own = objects[static_cast<size_t>(j.own)];
        // In this layout a joint holds on to a bone, an anchor or a small box, and all of these
        // got a Rigidbody above.
        Rigidbody* other = objects[static_cast<size_t>(j.other)]->GetComponent<Rigidbody>();
        if (j.kind == LayoutJoint::Fixed) {
            own->AddComponent<FixedJoint>()->SetConnectedBody(other);
            continue;
        }
        auto* c = own->AddComponent<ConfigurableJoint>();
        c->SetConnectedBody(other);
        c->SetAnchor(j.anchor);
        if (j.kind == LayoutJoint::Limb) {
            c->SetLinearMotion(ConfigurableJointMotion::Locked);
            c->SetAngularMotion(ConfigurableJointMotion::Limited);
            c->SetAngularXLimits(-kLimbLimitX, kLimbLimitX);
            c->SetAngularYLimit(kLimbLimitYZ);
            c->SetAngularZLimit(kLimbLimitYZ);
            c->SetSlerpDrive(kLimbSpring, kLimbDamper);
        } else {
            c->SetLinearDrive(kPinLinearSpring, kPinLinearDamper);
            c->SetSlerpDrive(kPinAngularSpring, kPinAngularDamper);
        }
    }
    // Kept in the order of layout_.anchors, since MoveAnchors passes the place in this list on to
    // AnchorPosition.
    for (int a : layout_.anchors)
        anchors_.push_back(&objects[static_cast<size_t>(a)]->transform());
    PhysicsWorld::Of(scene_).SyncTransforms();  // built before the first timed step
}

void EngineHeavyScene::MoveAnchors() {
    // Counted before use, so the first move is to step 1, at 0.02 s.
    ++steps_;
    for (size_t i = 0; i < anchors_.size(); ++i)
        anchors_[i]->SetPosition(AnchorPosition(layout_, static_cast<int>(i), steps_));
}

void EngineHeavyScene::Step() {
    MoveAnchors();
    PhysicsWorld::Of(scene_).FixedStep(scene_, kStep);
}

void EngineHeavyScene::Frame() {
    MoveAnchors();
    scene_.Frame(kStep);
}

}  // namespace physics_bench
