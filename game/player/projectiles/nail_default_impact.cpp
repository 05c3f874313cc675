// The part of impact resolution that needs no enemy: walls, floors, stuck nails and props.
// The enemy side installs a resolver of its own and hands these layers back here.
#include <string>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/data/common.h"
#include "game/game_flow/audio_manager.h"
#include "game/game_flow/effect_manager.h"
#include "game/player/projectiles/bullet.h"

namespace {

// Compares layer numbers, looking the name up on each call.
bool OnLayer(const engine::SceneObject& obj, const char* name) {
    return obj.layer() == engine::Layers::NameToLayer(name);
}

// Places the effect at the nail's last ray hit, so hitInfo must still hold that hit. The fixed
// path serves when no effect manager exists, and the sound is skipped without an audio manager.
void Spark(Bullet& nail) {
    EffectManager* effects = EffectManager::Instance();
    const std::string path = effects ? effects->NailedIronEffectTemplate : "Effects/NailedIron";
    EffectManager::SpawnEffect(nail.scene(), path, nail.hitInfo.point);
    if (AudioManager* audio = AudioManager::Existing()) audio->PlayNormalSound("hitIron");
}

// The caller has matched the layer; here the tag decides how the nail holds. On a tagged wall an
// empty nail is parented and a carrying one is jointed, while an untagged wall merely stops it.
void HitWall(Bullet& nail, engine::SceneObject& wall, const engine::Vec3& hitPoint) {
    const size_t carried = nail.NailingColliders().size();
    if (wall.CompareTag("Obstacle")) {
        if (carried == 0)
            nail.NailingIntoWithRemoveRig(&wall, true, "NailedNail");
        else
            nail.NailingIntoWithFixedJoint(&wall, true);  // the carried bones are pinned
    } else {
        Common::SetLayer(&nail.sceneObject(), "NoCollison", true);
        if (engine::Collider* c = nail._collider.Get()) c->SetIsTrigger(false);
        nail.SetMovingFlag(false);
    }
    // An empty nail is due for removal after a delay. One that carries bones stays, because it is
    // what pins them to the wall.
    if (carried == 0) {
        nail.removeSelf();
        return;
    }
    nail.NailEnemy(hitPoint);
    engine::Handle<engine::Collider> first = nail.NailingColliders().front();
    // Looks at the first bone carried, so a head picked up second does not set off the effect.
    if (first && first->sceneObject().name() == "Bip001 Head") {
        nail.routines.push_back(nail.scene().routines().Delay(&nail, 0.3f, [&nail, first] {
            EffectManager* effects = EffectManager::Instance();
            const std::string path =
                effects ? effects->EnemyBombHeadEffectTemplate : "Effects/EnemyBombHead";
            // The position is read when the delay ends, so the effect follows a head that moved
            // during those 0.3 seconds.
            const engine::Vec3 at = first ? first->transform().position() : engine::Vec3{};
            EffectManager::SpawnEffect(nail.scene(), path, at);
        }));
    }
}

// Exactly one carried bone is released with the nail left in it; any other number makes the nail
// bounce.
void HitGround(Bullet& nail) {
    const auto& carried = nail.NailingColliders();
    if (carried.size() == 1) {
        engine::Collider* bone = carried.front().Get();
        if (!bone) return;
        nail.NailingIntoWithRemoveRig(&bone->sceneObject(), false, "NoCollison");
        // JoinToNail put this joint on the bone to tie it to the nail's body. The nail now hangs
        // on the bone as a child, so the tie has to go for the bone to move freely.
        if (auto* joint = bone->sceneObject().GetComponent<engine::FixedJoint>())
            nail.scene().Destroy(joint);
        // Undoes the rotation freeze that JoinToNail may have set, or the released bone could not
        // turn.
        if (engine::Rigidbody* body = bone->attachedRigidbody())
            body->SetConstraints(engine::kConstraintsNone);
        if (Bullet::Hooks().stopped) Bullet::Hooks().stopped(nail);  // the enemy stands up
        return;
    }
    nail.Bounce();
    // A nail holding two bones is left in the scene; with none, or more than two, it is scheduled
    // for removal.
    if (carried.size() != 2) nail.removeSelf();
}

}  // namespace

// Sorts a hit by layer and by the number of bones carried. The early returns come first: a nail
// that has stopped or hit nothing is ignored, a carrying nail ignores props and stuck nails, and
// one with two bones ignores further enemies. With one bone, an enemy hit passes those checks but
// matches no branch, so nothing happens.
void Bullet::DefaultResolveImpact(Bullet& nail, const engine::RaycastHit& hit) {
    if (!nail.isMoving) return;
    engine::Collider* collider = hit.collider.Get();
    if (!collider) return;
    engine::SceneObject& obj = collider->sceneObject();
    const size_t carried = nail.NailingColliders().size();
    const bool wall = OnLayer(obj, "Obstacle");
    const bool ground = OnLayer(obj, "Ground");
    const bool enemy = OnLayer(obj, "Enemy");
    if (carried > 0 && !wall && !ground && !enemy) return;
    if (carried >= 2 && enemy) return;
    if (wall) {
        HitWall(nail, obj, hit.point);
    } else if (OnLayer(obj, "NailedNail")) {
        // Deflect, unlike Bounce, passes no velocity on, so the nail drops from the stuck one it
        // struck.
        nail.Deflect();
        Spark(nail);
        nail.removeSelf();
    } else if (ground) {
        HitGround(nail);
    } else if (OnLayer(obj, "Prop")) {
        nail.Bounce();
        nail.removeSelf();
    } else if (enemy && carried == 0) {
        // Without the enemy rules a bone simply holds the nail where it hit.
        nail.NailingIntoWithRemoveRig(&obj, false, "NoCollison");
        nail.removeSelf();
    }
}
