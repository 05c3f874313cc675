// Blasts (missiles, oil drums, the player's resurrection), the hit sound and the bursts.
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/data/data_manager.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/enemy.h"
#include "game/game_flow/effect_manager.h"

using engine::Vec3;

void Enemy::IsBombed(Vec3 bombPoint, float bombHurtDisc, int hurt, float bombForce) {
    Blast(bombPoint, bombHurtDisc, hurt, bombForce, 1.0f);
}

void Enemy::HarmByPlayer(Vec3 Point, float HurtDisc, int hurt, float Force) {
    Blast(Point, HurtDisc, hurt, Force, 0.5f);
}

// The blast has no falloff: once the enemy's own position lies within the radius, it takes the
// full hurt and force. Beyond the radius, or without a puppet, it returns before anything changes.
void Enemy::Blast(const Vec3& point, float radius, int hurt, float force, float lift) {
    engine::Puppet* p = puppet.Get();
    const Vec3 to = transform().position() - point;
    if (!p || to.Magnitude() > radius) return;
    // A blast right on the enemy's position has no direction to normalise, so only the lift term
    // pushes, straight up.
    const Vec3 d = to.SqrMagnitude() > 1e-12f ? to.Normalized() : Vec3{0, 0, 0};
    SetPinWeight(0, 0);
    // One impulse on the pelvis throws the whole ragdoll. Lift is added to the unit direction
    // before scaling: force 10, direction (1, 0, 0) and lift 1 give (10, 10, 0).
    if (engine::Transform* pelvis = Common::seekChildByName(&p->transform(), "Bip001 Pelvis"))
        if (auto* rb = pelvis->sceneObject().GetComponent<engine::Rigidbody>())
            rb->AddForce(Vec3{d.x * force, (d.y + lift) * force, d.z * force},
                         engine::ForceMode::Impulse);
    const float h = static_cast<float>(hurt);
    // Armour takes the blast for the body part it covers.
    std::set<int> shielded;
    for (HumanBody* body : p->sceneObject().GetComponentsInChildren<HumanBody>(false)) {
        if (!HasArmor(body->bodyType) || body->hurtCount >= static_cast<float>(ArmorMaxHurt))
            continue;
        // Each armour collider keeps its own count. With a limit of 5 and blasts of 3, the first
        // leaves 3 and only shows the effect, while the second makes 6 and the piece drops off.
        body->hurtCount += h;
        ArmorShooted(body->sceneObject(), body->hurtCount >= static_cast<float>(ArmorMaxHurt));
        // The part counts as shielded even when this blast breaks its armour, so no leftover hurt
        // reaches the bone until the next blast.
        shielded.insert(static_cast<int>(body->bodyType));
    }
    // The head is never hurt by a blast.
    for (HumanSkeleton* sk : p->sceneObject().GetComponentsInChildren<HumanSkeleton>(true)) {
        // The set holds BodyType values, while the bone has a HumanSkeleton::Type. Subtracting one
        // turns the second into the first, so the order of the two enums must stay in step.
        if (sk->type == HumanSkeleton::Type::Head || sk->isDisconnect ||
            shielded.count(static_cast<int>(sk->type) - 1))
            continue;
        sk->hurtCount += h;
        if (sk->hurtCount < static_cast<float>(MaxHurt)) continue;
        engine::Collider* c = sk->GetComponent<engine::Collider>();
        if (!c) c = sk->sceneObject().GetComponentInChildren<engine::Collider>(true);
        if (!c) continue;
        // The tearing-off happens half a second later, when the collider may already be destroyed,
        // so the routine holds a handle and checks it again.
        engine::Handle<engine::Collider> col(c);
        routines.push_back(BehaviourExtensions::Delay(this, 0.5f, [this, col] {
            if (engine::Collider* alive = col.Get()) {
                // The award has to come first: NailedAward pays nothing for a bone that
                // DisconnectByCollider has already marked as torn off.
                NailedAward(*alive, alive->sceneObject().transform().position(), false);
                DisconnectByCollider(*alive);
            }
        }));
    }
    SetPinWeight(1, 1);
}

namespace {
bool SoundOn() {
    DataManager* data = DataManager::Instance();
    return data && data->AudioOpen() == 1;
}
}  // namespace

void Enemy::PlayHitSound() {
    if (!SoundOn()) return;
    if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

void Enemy::PlayerBombHeadEffect(engine::Transform& parent) {
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    engine::SceneObject* burst =
        EffectManager::SpawnEffect(scene(), fx->EnemyBombHeadEffectTemplate, parent.position());
    if (!burst) return;
    // Parented so the burst follows the bone. The local position and scale are set afterwards
    // because they are relative to the new parent.
    burst->transform().SetParent(&parent, false);
    burst->transform().SetLocalPosition(Vec3{});
    burst->transform().SetLocalScale(Vec3{0.5f, 0.5f, 0.5f});
}

void Enemy::PlayDieBombEffect(const Vec3& pos) {
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    engine::SceneObject* burst =
        EffectManager::SpawnEffect(scene(), fx->EnemyBombEffectTemplate, pos);
    if (!burst) return;
    const bool on = SoundOn();
    for (auto* source : burst->GetComponentsInChildren<engine::AudioSource>(true))
        source->SetEnabled(on);
}
