#pragma once
// Base of the characters (player and enemies): state, speeds, the controller or rigid body
// that moves them, and the renderers that grey out and fade when the character dies.
// ActorAnimation sets animator triggers; AnimationEventListener relays clip events upwards.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/actor_state.h"
#include "game/base/base_behaviour.h"

class ActorAnimation : public engine::Component {
    ENGINE_COMPONENT(ActorAnimation)
public:
    engine::Handle<engine::Animator> animator;
    // The last trigger set through this wrapper; empty for none.
    std::string trigger;

    void Awake() override;
    // Sets the trigger, first resetting the previous one; the current trigger is not re-sent.
    void SetTrigger(const std::string& name);
    void Run() { SetTrigger("run"); }
    void Idle() { SetTrigger("idle"); }
    void Die() { SetTrigger("die"); }
    void Win() { SetTrigger("win"); }
    void Glide() { SetTrigger("drop"); }
    void Jump() { SetTrigger("jump"); }
    void Attack() { SetTrigger("attack"); }
};

// Sits next to an animator; clips call OnAnimationEvent(name) and the name travels up to the
// character as the message animationListenerMethodName.
class AnimationEventListener : public engine::Component {
    ENGINE_COMPONENT(AnimationEventListener)
public:
    std::string animationListenerMethodName = "OnAnimationEventListener";

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("animationListenerMethodName", animationListenerMethodName);
    }
    void OnAnimationEvent(std::string_view eventName);
    bool OnMessage(std::string_view name, std::string_view argument) override;
};

class Actor : public BaseBehaviour {
public:
    ActorState m_state = ActorState::None;
    engine::Handle<ActorAnimation> m_animation;
    engine::Handle<engine::CharacterController> controller;
    float speed = 1;
    float upSpeed = 4;
    engine::Vec2 glidingSpeed{4, 4};
    engine::Handle<engine::Rigidbody> _rigidBody;
    std::vector<engine::Handle<engine::MeshRenderer>> renderers;

    static constexpr engine::Color kDeadTint{0.5111111f, 0.5111111f, 0.5111111f, 1};

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    bool OnMessage(std::string_view name, std::string_view argument) override;

    virtual void SetState(ActorState state);
    virtual void OnAnimationEventListener(std::string_view eventName) {}
    void Attack() {}
    // Every renderer goes transparent and fades to nothing in 0.5 s.
    void FadeOut();

protected:
    // The velocity the default physics step applies for the current state.
    engine::Vec3 StepVelocity() const;
};
