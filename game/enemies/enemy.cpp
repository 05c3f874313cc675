#include "game/enemies/enemy.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/puppet/puppet.h"
#include "engine/render/material.h"
#include "game/game_flow/behaviour_extensions.h"
#include "game/game_flow/cfg.h"
#include "game/game_flow/game.h"
#include "game/level/path_point.h"
#include "game/player/player.h"

using engine::Vec3;

void Enemy::Reflect(engine::FieldVisitor& v) {
    Actor::Reflect(v);
    v.Field("lookPathPoint", lookPathPoint);
    v.Field("ironHead", ironSettings.Head);
    v.Field("ironLeg", ironSettings.Leg);
    v.Field("ironPelvis", ironSettings.Pelvis);
    v.Field("ironArm", ironSettings.Arm);
    v.Field("armorHead", armorSettings.Head);
    v.Field("armorPelvis", armorSettings.Pelvis);
    v.Field("armorArm", armorSettings.Arm);
    v.Field("armorLeg", armorSettings.Leg);
    v.Field("nailedDisconnectDelayTime1", nailedDisconnectDelayTime1);
    v.Field("dieRemoveDelayTime", dieRemoveDelayTime);
    v.Field("dieColor", dieColor);
    v.Field("MaxHurt", MaxHurt);
    v.Field("isSpecial", isSpecial);
    v.Field("isSummon", isSummon);
}

void Enemy::Awake() {
    Heart = TransformExtensions::GetChildByName(&transform(), "Heart");
    // The puppet is a sibling of the animated character under the enemy's root.
    if (engine::Transform* root = transform().parent()) {
        for (engine::Puppet* p : root->sceneObject().GetComponentsInChildren<engine::Puppet>(true))
            if (p->target.Get() == &sceneObject()) puppet = p;
    }
}

void Enemy::Start() {
    Actor::Start();
    // The meshes move onto the ragdoll bodies, so the renderers to grey out are the root's.
    renderers.clear();
    const engine::Transform* root = transform().parent() ? transform().parent() : &transform();
    for (engine::MeshRenderer* r :
         root->sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        renderers.emplace_back(r);
    boneHurt_.assign(engine::kHumanoidBoneCount, 0.0f);
    if (PathPoint* p = lookPathPoint.Get()) p->AddEnemy(this);
}

void Enemy::SetState(ActorState state) {
    if (state == ActorState::Gliding || state == m_state) return;
    m_state = state;
    engine::Animator* anim = m_animation ? m_animation->animator.Get() : nullptr;
    if (!anim) anim = GetComponent<engine::Animator>();
    switch (state) {
        case ActorState::Running:
            if (anim) anim->SetFloat("Forward", GetLegCount() >= 2 ? 0.5f : 1.0f);
            break;
        case ActorState::Idle:
            if (anim) anim->SetFloat("Forward", 0);
            break;
        case ActorState::Dead: {
            auto& te = engine::TweenEngine::Of(scene());
            engine::SequenceHandle seq = te.NewSequence();
            seq.SetOwner(this);
            seq.AppendInterval(0.1f);
            seq.AppendCallback([this] {
                auto& tweens = engine::TweenEngine::Of(scene());
                for (auto& h : renderers) {
                    engine::MeshRenderer* r = h.Get();
                    if (!r || r->sceneObject().name() == "expression") continue;
                    engine::Material* m = r->material(0);
                    if (!m) continue;
                    engine::TweenHandle t =
                        tweens.To([m] { return m->color(); },
                                  [m](engine::Color c) { m->SetColor(c); }, dieColor, 0.2f);
                    t.SetTarget(engine::Handle<engine::Object>(&r->sceneObject())).SetOwner(this);
                    tweenList.push_back(t);
                }
            });
            seq.AppendInterval(3.0f);
            seq.AppendCallback([this] { FadeOut(); });
            tweenList.push_back(seq);
            routines.push_back(BehaviourExtensions::Delay(this, dieRemoveDelayTime, [this] {
                if (PathPoint* p = lookPathPoint.Get()) p->RemoveEnemy(this);
                engine::SceneObject* root =
                    transform().parent() ? &transform().parent()->sceneObject() : &sceneObject();
                scene().Destroy(root);
            }));
            break;
        }
        default:
            break;
    }
}

void Enemy::Update() {
    Game* game = Game::Existing();
    if (!player && game) player = game->player;
    if (!game || game->GetState() == GameState::None || game->GetState() == GameState::Ready)
        return;
    Player* p = player.Get();
    if (p) {
        if (m_state == ActorState::Running && target && p->m_state == ActorState::Dead) {
            SetState(ActorState::Idle);
        } else if (m_state == ActorState::Idle && p->m_state != ActorState::Dead &&
                   p->standPathPoint.Get() == lookPathPoint.Get() && lookPathPoint) {
            target = &p->sceneObject();
            SetState(ActorState::Running);
        }
    }
    // Fall check: an enemy far below or far away from its point is out of the level.
    if (m_state != ActorState::Dead) {
        if (PathPoint* point = lookPathPoint.Get()) {
            const Vec3 at = point->transform().position();
            engine::Transform* pelvis =
                TransformExtensions::GetChildByName(&transform(), "Bip001 Pelvis");
            engine::SceneObject* first = nullptr;
            if (engine::Puppet* pp = puppet.Get(); pp && pp->muscleCount() > 0)
                first = pp->muscle(0).object.Get();
            const Cfg* cfg = Cfg::Existing();
            const float maxDist = cfg ? cfg->MaxEnemyDistance : 1000.0f;
            bool fallen = pelvis && pelvis->position().y < at.y - 2;
            if (!fallen && first) {
                const Vec3 f = first->transform().position();
                fallen = f.y < at.y - 2 || (f - at).SqrMagnitude() > maxDist;
            }
            if (fallen) {
                if ((!p || p->m_state != ActorState::Dead) && !isSummon)
                    Award(Vec3{}, Cfg::goldPrize[2]);
                SetState(ActorState::Dead);
            }
        }
    }
    pinWeightInterval += scene().time().deltaTime;
    // A body left limp for more than 5 s gets up by itself.
    if (m_state != ActorState::Dead && puppet && PinWeight() == 0) {
        currPinWeightMaxTotalTime += scene().time().deltaTime;
        if (currPinWeightMaxTotalTime > 5) SetPinWeight(1, 0);
    }
}

void Enemy::FixedUpdate() {
    Game* game = Game::Existing();
    if (!game || game->GetState() == GameState::None || game->GetState() == GameState::Ready)
        return;
    if (speed > 0 && m_state != ActorState::Dead) Actor::FixedUpdate();
    engine::SceneObject* t = target.Get();
    if (m_state == ActorState::Running && t) {
        Vec3 d = t->transform().position() - transform().position();
        d.y = 0;
        if (d.SqrMagnitude() < 1e-8f) return;
        d = d.Normalized();
        const Vec3 f = transform().forward();
        const Vec3 n = f + (d - f) * 0.08f;
        if (n.SqrMagnitude() > 1e-8f)
            transform().SetRotation(engine::Quat::LookRotation(n.Normalized()));
    }
}
