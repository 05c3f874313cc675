/*
 * Runs a character from one state value: SetState stores it and starts the matching animation or
 * the death sequence, and FixedUpdate turns it into movement through StepVelocity. ActorAnimation
 * keeps one current trigger, while AnimationEventListener forwards animation events up the
 * hierarchy as named messages. Start looks up the components both paths use; each one is optional
 * and checked before use.
 */
#include "game/base/actor.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/render/material_tweens.h"
#include "game/base/common.h"

using engine::Vec3;

void ActorAnimation::Awake() {
    animator = sceneObject().GetComponentInChildren<engine::Animator>(true);
}

// Asking for the current trigger again does nothing, so an animation is not restarted by repeated
// calls. The old trigger is reset first, so one that was not yet consumed cannot fire after the
// new one.
void ActorAnimation::SetTrigger(const std::string& name) {
    if (name == trigger) return;
    engine::Animator* a = animator.Get();
    if (a && !trigger.empty()) a->ResetTrigger(trigger);
    trigger = name;
    if (a) a->SetTrigger(name);
}

void AnimationEventListener::OnAnimationEvent(std::string_view eventName) {
    // The receiver is found by name: Actor::OnMessage answers only to "OnAnimationEventListener",
    // so the field must hold exactly that text to reach an Actor.
    sceneObject().SendMessageUpwards(animationListenerMethodName, eventName);
}

bool AnimationEventListener::OnMessage(std::string_view name, std::string_view argument) {
    if (name != "OnAnimationEvent") return false;
    OnAnimationEvent(argument);
    return true;
}

void Actor::Reflect(engine::FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("upSpeed", upSpeed);
    v.Field("glidingSpeed", glidingSpeed);
}

bool Actor::OnMessage(std::string_view name, std::string_view argument) {
    if (name != "OnAnimationEventListener") return false;
    OnAnimationEventListener(argument);
    return true;
}

void Actor::Start() {
    m_animation = GetComponent<ActorAnimation>();
    controller = GetComponent<engine::CharacterController>();
    // Two moves settle the controller on the ground, so isGrounded holds from the first step.
    if (engine::CharacterController* c = controller.Get(); c && c->enabled()) {
        c->Move(Vec3::Up() * 3.0f);
        c->Move(Vec3::Up() * -3.0f);
    }
    SetState(ActorState::Idle);
    // Emptied first so that a second Start does not list each renderer twice.
    renderers.clear();
    for (engine::MeshRenderer* r :
         sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        renderers.emplace_back(r);
    _rigidBody = GetComponent<engine::Rigidbody>();
}

void Actor::SetState(ActorState state) {
    // A repeated state returns early, which also keeps the death sequence from being started
    // twice. Gliding is turned away here, so m_state never takes that value through this method.
    if (state == ActorState::Gliding || state == m_state) return;
    m_state = state;
    ActorAnimation* anim = m_animation.Get();
    switch (state) {
        case ActorState::Running:
            if (anim) anim->Run();
            break;
        case ActorState::Idle:
            if (anim) anim->Idle();
            break;
        case ActorState::JumpUp:
            if (anim) anim->Jump();
            break;
        case ActorState::Win:
            if (anim) anim->Win();
            break;
        case ActorState::Attack:
            if (anim) anim->Attack();
            break;
        case ActorState::Dead: {
            if (anim) anim->Die();
            // FixedUpdate returns early on a disabled controller, so a dead actor that has one
            // stops moving.
            if (engine::CharacterController* c = controller.Get()) c->SetEnabled(false);
            auto& tweens = engine::TweenEngine::Of(scene());
            // Counted from death: tint at 0.8 s, FadeOut at 2.8 s, object switched off at 3.3 s.
            // The tint and fade tweens run beside the sequence and do not lengthen it.
            engine::SequenceHandle seq = tweens.NewSequence();
            seq.SetOwner(this);
            seq.AppendInterval(0.8f);
            seq.AppendCallback([this] {
                auto& te = engine::TweenEngine::Of(scene());
                for (auto& h : renderers) {
                    engine::MeshRenderer* r = h.Get();
                    const engine::MaterialPtr m = r ? r->ownMaterial(0) : nullptr;
                    if (!m) continue;
                    engine::TweenHandle t = engine::TweenColor(te, m, kDeadTint, 0.2f);
                    t.SetTarget(engine::Handle<engine::Object>(&r->sceneObject())).SetOwner(this);
                    tweenList.push_back(t);
                }
            });
            seq.AppendInterval(2.0f);
            seq.AppendCallback([this] { FadeOut(); });
            // Equals the length of the alpha tween in FadeOut; if one changes, the other must
            // follow or the body vanishes early or lingers.
            seq.AppendInterval(0.5f);
            seq.AppendCallback([this] { sceneObject().SetActive(false); });
            tweenList.push_back(seq);
            break;
        }
        default:
            break;
    }
}

void Actor::FadeOut() {
    auto& te = engine::TweenEngine::Of(scene());
    for (auto& h : renderers) {
        engine::MeshRenderer* r = h.Get();
        if (!r) continue;
        // A see-through body must not leave a solid shadow behind.
        r->castShadows = false;
        const engine::MaterialPtr m = r->ownMaterial(0);
        if (!m) continue;
        // Comes before the alpha tween, because an opaque material would not show its alpha
        // falling.
        Common::SetRenderingMode(*m, RenderingMode::Transparent);
        engine::TweenHandle t = engine::TweenAlpha(te, m, 0.0f, 0.5f);
        t.SetTarget(engine::Handle<engine::Object>(&r->sceneObject())).SetOwner(this);
        tweenList.push_back(t);
    }
}

// With speed 5 and upSpeed 3, facing (0, 0, 1), Running gives (0, 0, 5) and JumpUp (0, 3, 5). Dead
// replaces the velocity with (0, -3, 0), and the remaining states give zero.
Vec3 Actor::StepVelocity() const {
    const Vec3 f = transform().forward().Normalized();
    Vec3 v;
    if (m_state == ActorState::Running || m_state == ActorState::JumpUp) v = v + f * speed;
    if (m_state == ActorState::JumpUp) v = v + Vec3::Up() * upSpeed;
    if (m_state == ActorState::Dead) v = Vec3::Up() * -upSpeed;
    return v;
}

void Actor::FixedUpdate() {
    const Vec3 v = StepVelocity();
    engine::CharacterController* c = controller.Get();
    // A controller takes precedence, then a rigidbody, and the transform is moved directly only
    // when both are absent.
    if (!c) {
        if (engine::Rigidbody* rb = _rigidBody.Get()) {
            rb->SetVelocity(v);
        } else if (m_state == ActorState::Running) {
            // A character with neither (a ragdoll that follows its animated root) runs by
            // moving the root along the ground.
            transform().SetPosition(transform().position() +
                                    Vec3{v.x, 0, v.z} * scene().time().fixedDeltaTime);
        }
        return;
    }
    if (!c->enabled()) return;
    switch (m_state) {
        case ActorState::Running:
        case ActorState::Idle:
            // Takes the velocity as it is, while Move below takes a distance and so needs the time
            // step multiplied in.
            c->SimpleMove(v);
            break;
        // The controller is not moved here in these two states; within this method the JumpUp
        // velocity acts only through a rigidbody.
        case ActorState::JumpUp:
        case ActorState::Behit:
            break;
        default:
            c->Move(v * scene().time().fixedDeltaTime);
            break;
    }
}
