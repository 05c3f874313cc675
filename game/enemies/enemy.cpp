/*
 * Drives an enemy from its set-up to its removal. Awake finds the puppet and animator, and Start
 * builds the ragdoll at the enemy's size and registers with the path point. From then on Update
 * switches between Idle and Running as the player arrives or dies, kills an enemy that has fallen
 * out, and runs the timers that bring a limp body back. SetState does the work of entering a
 * state, and death schedules the tint, the shrink and the removal. FixedUpdate moves and turns the
 * body only while it is balanced.
 */
#include "game/enemies/enemy.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/puppet/behaviour_puppet.h"
#include "engine/puppet/puppet.h"
#include "engine/render/material.h"
#include "engine/render/material_tweens.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/base/game_run.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/cloth_materials.h"
#include "game/enemies/skewer.h"
#include "game/level/path_point.h"

using engine::Vec3;

void Enemy::Reflect(engine::FieldVisitor& v) {
    Actor::Reflect(v);
    v.Field("lookPathPoint", lookPathPoint);
    v.Field("nailedDisconnectDelayTime1", nailedDisconnectDelayTime1);
    v.Field("dieRemoveDelayTime", dieRemoveDelayTime);
    v.Field("dieColor", dieColor);
    v.Field("dieNoChangeColorGameObjName", dieNoChangeColorGameObjName);
    v.Field("masterScale", masterScale);
    v.Field("MaxHurt", MaxHurt);
    v.Field("ArmorMaxHurt", ArmorMaxHurt);
    v.Field("ironHead", ironSettings.Head);
    v.Field("ironLeg", ironSettings.Leg);
    v.Field("ironPelvis", ironSettings.Pelvis);
    v.Field("ironArm", ironSettings.Arm);
    v.Field("armorHead", armorSettings.Head);
    v.Field("armorLeg", armorSettings.Leg);
    v.Field("armorPelvis", armorSettings.Pelvis);
    v.Field("armorArm", armorSettings.Arm);
    v.Field("HandMaxHurt", HandMaxHurt);
    v.Field("ResistHitPower", ResistHitPower);
    v.Field("isSpecial", isSpecial);
    v.Field("isBoss", isBoss);
    v.Field("isSummon", isSummon);
    v.Field("animSpeed", animSpeed);
}

// Two animation components are tried before the object's own animator. The result can be null, so
// callers test it.
engine::Animator* Enemy::MoveAnimator() {
    if (ActorAnimation* a = actorAnimation.Get())
        if (engine::Animator* anim = a->animator.Get()) return anim;
    if (ActorAnimation* a = m_animation.Get())
        if (engine::Animator* anim = a->animator.Get()) return anim;
    return GetComponent<engine::Animator>();
}

void Enemy::Awake() {
    Heart = TransformExtensions::GetChildByName(&transform(), "Heart");
    expression = TransformExtensions::GetChildByName(&transform(), "expression");
    // The objects are kept beside the transforms so that ForgetLostParts can notice their
    // destruction and clear the pointers.
    if (Heart) heartObj_ = &Heart->sceneObject();
    if (expression) expressionObj_ = &expression->sceneObject();
    // The puppet is a sibling of the animated character under the enemy's root.
    if (!puppet) {
        for (engine::Puppet* p : Root()->GetComponentsInChildren<engine::Puppet>(true))
            if (p->target.Get() == &sceneObject()) puppet = p;
    }
    if (engine::Puppet* p = puppet.Get()) {
        if (!puppetBehaviour) puppetBehaviour = p->GetComponent<engine::BehaviourPuppet>();
        // Kept before MasterScale changes the spring, so scaling starts from the puppet's own
        // value.
        defaultMuscleSpring = p->muscleSpring;
    }
    if (!actorAnimation) actorAnimation = GetComponent<ActorAnimation>();
    // The animation has a pace of its own from here on: updateMoveAnim sets speed to 0 for a
    // crawler, whose animation must still play.
    animSpeed = speed;
}

void Enemy::Start() {
    Actor::Start();
    MasterScale();
    SetUpBody();
    // The meshes ride on the ragdoll bodies, so the renderers to grey out are the root's.
    renderers.clear();
    for (engine::MeshRenderer* r : Root()->GetComponentsInChildren<engine::MeshRenderer>(true))
        renderers.emplace_back(r);
    InitIronBody();
    InitArmor();
    // The Dead state undoes this with RemoveEnemy just before the root is destroyed.
    if (PathPoint* p = lookPathPoint.Get()) p->AddEnemy(this);
    ChgExpression(0);
}

void Enemy::MasterScale() {
    engine::Puppet* p = puppet.Get();
    // Without a puppet masterScale has no effect here.
    if (!p) return;
    // The bones are built at the enemy's size, so the scale goes on before the build. (The
    // puppet follows translation and keeps its joint anchors up to date on its own.)
    if (engine::Transform* parent = p->transform().parent())
        parent->SetLocalScale(Vec3{masterScale, masterScale, masterScale});
    // The spring grows with the square of the scale and the masses below in proportion: at 2 the
    // spring is four times as strong and each body twice as heavy.
    p->muscleSpring = masterScale * masterScale * defaultMuscleSpring;
    p->Build();
    // The muscles exist only once the puppet is built. Scales the target bones had of their own
    // are replaced by one.
    for (int i = 0; i < p->muscleCount(); ++i)
        if (engine::SceneObject* t = p->muscle(i).target.Get())
            t->transform().SetLocalScale(Vec3::One());
    if (masterScale != 1)
        for (engine::Rigidbody* rb :
             p->sceneObject().GetComponentsInChildren<engine::Rigidbody>(true))
            rb->SetMass(rb->mass() * masterScale);
}

// A face gives way only to one of higher priority. Index 1 (priority 2) replaces index 0, but
// index 2, also of priority 2, cannot then replace index 1; index 6 outranks the rest. An index
// outside 0 to 6 gets priority 0.
void Enemy::ChgExpression(int index) {
    static constexpr int kPriority[] = {1, 2, 2, 3, 3, 3, 4};
    const int priority = index >= 0 && index < 7 ? kPriority[index] : 0;
    if (priority <= expressionPriority) return;
    // The priority is recorded even if the face object is gone or the material fails to load, so a
    // weaker face is still refused afterwards.
    expressionPriority = priority;
    ForgetLostParts();
    if (!expression) return;
    auto* r = expression->sceneObject().GetComponent<engine::MeshRenderer>();
    if (engine::MaterialPtr face = ClothMaterials::Face(index); r && face)
        r->SetSharedMaterial(face, 0);
}

// Must run before Heart or expression is used, because these are plain pointers that do not notice
// when a part is destroyed.
void Enemy::ForgetLostParts() {
    if (!heartObj_ || heartObj_->isDestroying()) Heart = nullptr;
    if (!expressionObj_ || expressionObj_->isDestroying()) expression = nullptr;
}

// Picks the way of moving from the limbs left when Running begins. Forward is 0.5 with two legs, 1
// with one, and 1.5 for a crawl on the arms.
void Enemy::updateMoveAnim() {
    const int legs = GetLegCount();
    const int arms = GetArmCount();
    // Faces 3, 4 and 5 share a priority, so the first one drawn stays when this runs again.
    if (legs < 2 || arms <= 1) ChgExpression(engine::GlobalRandom().Range(3, 6));
    engine::Animator* anim = MoveAnimator();
    if (legs == 2 || legs == 1) {
        if (anim) anim->SetFloat("Forward", legs == 2 ? 0.5f : 1.0f);
        return;
    }
    if (arms == 0) {
        SetPinWeight(0, 0);  // nothing left to move with: the body stays limp
        return;
    }
    // No legs but an arm: it crawls, moved by the animation alone.
    if (anim) {
        anim->SetFloat("Forward", 1.5f);
        anim->applyRootMotion = true;
    }
    if (auto* b = dynamic_cast<engine::BehaviourPuppet*>(puppetBehaviour.Get())) {
        b->getUpProneState = "GetUp";
        b->getUpSupineState = "GetUp2";
    }
    // A speed of 0 makes FixedUpdate skip the base movement, which would otherwise add to the root
    // motion.
    speed = 0;
    if (engine::Puppet* p = puppet.Get()) p->SetMode(engine::PuppetMode::Kinematic);
}

void Enemy::SetState(ActorState state) {
    // Entering the current state again does nothing, so a second Dead cannot schedule the removal
    // twice.
    if (state == ActorState::Gliding || state == m_state) return;
    m_state = state;
    switch (state) {
        case ActorState::Running:
            updateMoveAnim();
            break;
        case ActorState::Idle:
            if (engine::Animator* anim = MoveAnimator()) anim->SetFloat("Forward", 0);
            break;
        case ActorState::Dead: {
            // Otherwise Update would see the hanging end and give the corpse its pin weight back.
            hungOnEnemy = nullptr;
            auto& te = engine::TweenEngine::Of(scene());
            engine::SequenceHandle seq = te.NewSequence();
            seq.SetOwner(this);
            // The tint begins at 0.1 s and the shrink at 3.1 s, ending at 3.2 s. The removal below
            // runs on its own timer, so a dieRemoveDelayTime under 3.2 cuts the shrink short.
            seq.AppendInterval(0.1f);
            seq.AppendCallback([this] { ColourDead(); });
            seq.AppendInterval(3.0f);
            seq.AppendCallback([this] { Shrink(); });
            tweenList.push_back(seq);
            routines.push_back(BehaviourExtensions::Delay(this, dieRemoveDelayTime, [this] {
                if (PathPoint* p = lookPathPoint.Get()) p->RemoveEnemy(this);
                scene().Destroy(Root());
            }));
            break;
        }
        default:
            break;
    }
}

void Enemy::ColourDead() {
    // The nails in the body let go first: the corpse falls free.
    for (Skewer* nail : GetFixedNail(true))
        nail->LetGo();
    auto& tweens = engine::TweenEngine::Of(scene());
    for (auto& h : renderers) {
        engine::MeshRenderer* r = h.Get();
        if (!r) continue;
        const std::string& name = r->sceneObject().name();
        // The face and the one object named in dieNoChangeColorGameObjName keep their look.
        if (name == "expression" || name == dieNoChangeColorGameObjName) continue;
        for (size_t i = 0; i < r->materialCount(); ++i) {
            // An armour flash may hand the renderer other materials mid-tween; the tween
            // then stops with the copy it was tinting.
            const engine::MaterialPtr m = r->ownMaterial(i);
            if (!m) continue;
            // With the textures gone the mesh shows the plain tint instead of a tinted picture.
            m->texture.clear();
            m->mainTexture = nullptr;
            engine::TweenHandle t = engine::TweenColor(tweens, m, dieColor, 0.2f);
            t.SetTarget(engine::Handle<engine::Object>(&r->sceneObject())).SetOwner(this);
            tweenList.push_back(t);
        }
    }
}

void Enemy::Shrink() {
    auto& tweens = engine::TweenEngine::Of(scene());
    // The root is scaled, so ragdoll and meshes shrink together. Stopping at 0.01 keeps the scale
    // invertible, and the speck that is left is hidden by switching the renderers off.
    engine::TweenHandle t = tweens.Scale(Root()->transform(), Vec3{0.01f, 0.01f, 0.01f}, 0.1f);
    t.SetOwner(this).OnComplete([this] {
        for (auto& h : renderers)
            if (engine::MeshRenderer* r = h.Get()) r->SetEnabled(false);
    });
    tweenList.push_back(t);
}

void Enemy::Update() {
    ForgetLostParts();
    GameRun* game = GameRun::Current();
    // Looked up again on later frames until a player exists, even before the game is under way.
    if (!player && game) player = game->PlayerActor();
    if (!game || game->GetState() == GameState::None || game->GetState() == GameState::Ready)
        return;
    const float dt = scene().time().deltaTime;
    Actor* p = player.Get();
    if (p) {
        // A running enemy stops when the player dies. An idle one starts only when the player
        // stands at this enemy's own point, and its target is set before Running so that
        // FixedUpdate has something to turn to.
        if (m_state == ActorState::Running && target && p->m_state == ActorState::Dead) {
            SetState(ActorState::Idle);
        } else if (m_state == ActorState::Idle && p->m_state != ActorState::Dead && lookPathPoint &&
                   game->PlayerStandPoint() == lookPathPoint.Get()) {
            target = &p->sceneObject();
            SetState(ActorState::Running);
        }
    }
    // A fall pays the prize unless the player is already dead or the enemy was summoned; the Dead
    // state then keeps this from paying again.
    if (m_state != ActorState::Dead && HasFallenOut()) {
        if ((!p || p->m_state != ActorState::Dead) && !isSummon) Award(Vec3{}, Cfg::goldPrize[2]);
        SetState(ActorState::Dead);
    }
    pinWeightInterval += dt;
    // Hanging ends when the other enemy is gone or dead or the joint has broken; full pin weight
    // then pulls the body back to its animation.
    if (hungOnEnemy) {
        Enemy* other = hungOnEnemy.Get();
        if (!other || other->m_state == ActorState::Dead || !IsFixedJoint()) {
            hungOnEnemy = nullptr;
            SetPinWeight(1, 0);
        }
    }
    if (isPricked) {
        currPrickedTotalTime += dt;
        // After more than 2 s of being pricked, the armour comes off first and then the pelvis is
        // disconnected.
        if (currPrickedTotalTime > 2 && m_state != ActorState::Dead) {
            TakeOffArmor();
            if (engine::Collider* pelvis = BoneCollider("Bip001 Pelvis"))
                DisconnectByCollider(*pelvis);
        }
    }
    // A living body with zero pin weight gets it back after more than 5 s, unless it is pricked or
    // hanging, when it has to stay limp.
    if (m_state != ActorState::Dead && !isPricked && !hungOnEnemy && puppet && PinWeight() == 0) {
        currPinWeightMaxTotalTime += dt;
        if (currPinWeightMaxTotalTime > 5) SetPinWeight(1, 0);
    }
    if (engine::Animator* anim = MoveAnimator()) {
        const bool gettingUp = anim->IsName(0, "GetUpSupine") || anim->IsName(0, "GetUpProne");
        // The speed is written on each of these updates, so a lasting change has to go through
        // animSpeed. A special enemy gets up faster: 1 becomes 1.4.
        anim->speed = isSpecial && gettingUp ? animSpeed + 0.4f : animSpeed;
    }
}

// Both the animated pelvis and the first ragdoll body are tested, since either can drop without
// the other. With the point at height 5, anything below 3 has fallen. Without a path point there
// is nothing to measure from and the answer is false.
bool Enemy::HasFallenOut() {
    PathPoint* point = lookPathPoint.Get();
    if (!point) return false;
    const Vec3 at = point->transform().position();
    if (engine::Transform* pelvis =
            TransformExtensions::GetChildByName(&transform(), "Bip001 Pelvis"))
        if (pelvis->position().y < at.y - 2) return true;
    engine::Puppet* pp = puppet.Get();
    engine::SceneObject* first = pp && pp->muscleCount() > 0 ? pp->muscle(0).object.Get() : nullptr;
    if (!first) return false;
    const Vec3 f = first->transform().position();
    const Cfg* cfg = Cfg::Existing();
    const float maxDist = cfg ? cfg->MaxEnemyDistance : 1000.0f;
    // The limit is compared with the squared distance: 1000 means about 31.6 units.
    return f.y < at.y - 2 || (f - at).SqrMagnitude() > maxDist;
}

void Enemy::FixedUpdate() {
    GameRun* game = GameRun::Current();
    if (!game || game->GetState() == GameState::None || game->GetState() == GameState::Ready)
        return;
    // While the puppet is knocked over or getting up, physics has the body, so it is neither moved
    // nor turned.
    if (auto* b = dynamic_cast<engine::BehaviourPuppet*>(puppetBehaviour.Get());
        b && b->balanceState() != engine::BalanceState::Puppet)
        return;
    if (speed > 0) Actor::FixedUpdate();
    engine::SceneObject* t = target.Get();
    if (m_state != ActorState::Running || !t) return;
    Vec3 d = t->transform().position() - transform().position();
    // Height is ignored so the enemy turns without tilting; directly above or below the target
    // there is no direction and it keeps its heading.
    d.y = 0;
    if (d.SqrMagnitude() < 1e-8f) return;
    d = d.Normalized();
    const Vec3 f = transform().forward();
    // Each physics step closes 8 percent of the gap between the two directions: with the target at
    // a right angle the first step turns it by about 5 degrees.
    const Vec3 n = f + (d - f) * 0.08f;
    if (n.SqrMagnitude() > 1e-8f)
        transform().SetRotation(engine::Quat::LookRotation(n.Normalized()));
}
