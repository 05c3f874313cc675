/*
 * Finds the trap switch or oil drum most worth shooting and keeps the bot from wasting nails on
 * one that will not go off. Pick weighs the candidates and skips those in givenUp_, which Aimed
 * fills as the bot keeps shooting; Count tallies what did go off. NextRun clears all of this.
 */
#include "app/bot_traps.h"

#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_queries.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/hit.h"
#include "game/enemies/enemy.h"
#include "game/level/path_point.h"
#include "game/player/player.h"
#include "game/traps/oil_drum.h"
#include "game/traps/organ.h"

using engine::Vec3;

namespace {

// Whether the eye's ray to `point` meets `object` (or something under it) first.
bool Seen(engine::Scene& scene, const Vec3& eye, const Vec3& point, engine::SceneObject& object) {
    // A point almost at the eye gives no direction to normalise, so it counts as not seen.
    const Vec3 to = point - eye;
    const float d = to.Magnitude();
    if (d < 1e-3f) return false;
    int mask = 0;
    // An unknown layer gives a negative number, which must not be used as a shift.
    for (const char* layer : {"Obstacle", "Ground", "Prop"})
        if (const int l = engine::Layers::NameToLayer(layer); l >= 0) mask |= 1 << l;
    engine::RaycastHit hit;
    // The extra 0.5 lets the ray reach a collider that begins slightly behind the point. Trigger
    // colliders are hit as well.
    if (!engine::Physics::Raycast(scene, eye, to / d, hit, d + 0.5f, mask,
                                  engine::QueryTriggerInteraction::Collide))
        return false;
    engine::Collider* c = hit.collider.Get();
    // The collider may sit on a child, so the walk goes up through the parents until it meets
    // `object`.
    for (engine::Transform* t = c ? &c->transform() : nullptr; t; t = t->parent())
        if (&t->sceneObject() == &object) return true;
    return false;
}

int LivingWithin(const std::vector<Enemy*>& enemies, const Vec3& at, float reach) {
    int n = 0;
    for (Enemy* e : enemies)
        if (e->m_state != ActorState::Dead && (e->transform().position() - at).Magnitude() <= reach)
            ++n;
    return n;
}

}  // namespace

std::optional<BotTraps::Target> BotTraps::Pick(engine::Scene& scene, const Player& player,
                                               const engine::Camera& camera) {
    PathPoint* here = player.standPathPoint.Get();
    if (!here) return std::nullopt;
    const std::vector<Enemy*> enemies = OilDrum::Candidates(here, scene);
    if (enemies.size() < 2) return std::nullopt;
    const Vec3 eye = camera.transform().position();
    std::optional<Target> best;
    // Starting at 1 lets the first target with two enemies win; bestD is compared only once `best`
    // is set.
    int bestCount = 1;
    float bestD = 0;
    auto consider = [&](engine::SceneObject& object, const Vec3& point, int count) {
        if (count < 2 || givenUp_.count(object.Id().Packed())) return;
        // The raycast comes last, after the cheaper tests; z <= 0 means the point is behind the
        // camera.
        if (camera.WorldToScreenPoint(point).z <= 0 || !Seen(scene, eye, point, object)) return;
        const float d = (point - eye).SqrMagnitude();
        // More enemies win first, then the shorter distance: a drum with 3 in reach at 10 units
        // beats a switch with 2 at 4.
        if (count > bestCount || (count == bestCount && best && d < bestD)) {
            best = Target{&object, point};
            bestCount = count;
            bestD = d;
        }
    };
    for (Organ* trap : scene.FindObjectsOfType<Organ>()) {
        if (trap->IsTrigger() || !trap->triggerSwitch) continue;
        engine::SceneObject& sw = trap->triggerSwitch->sceneObject();
        if (!sw.activeInHierarchy()) continue;
        // The shot goes to the switch, but the enemies are counted around the trap itself.
        consider(sw, trap->triggerSwitch->position(),
                 LivingWithin(enemies, trap->transform().position(), kTrapReach));
    }
    for (OilDrum* drum : scene.FindObjectsOfType<OilDrum>()) {
        if (drum->isBombing) continue;
        const Vec3 at = drum->transform().position();
        consider(drum->sceneObject(), at, LivingWithin(enemies, at, drum->hurtDisc));
    }
    return best;
}

void BotTraps::Aimed(const engine::SceneObject& object) {
    const uint64_t id = object.Id().Packed();
    if (id != aimedAt_) {
        aimedAt_ = id;
        aimedFrames_ = 0;
    }
    // Turning to another target restarts the count, so it takes 151 calls in a row on one object
    // to give it up.
    if (++aimedFrames_ > kPatienceFrames) givenUp_.insert(id);
}

void BotTraps::Count(const Hit& hit) {
    // Only a hit an object deals to itself counts as going off; what it does to others is not
    // added.
    if (!hit.by || hit.by != hit.target) return;
    if (hit.source == HitSource::Trap) ++traps_;
    if (hit.source == HitSource::Blast) ++drums_;
}

void BotTraps::NextRun() {
    givenUp_.clear();
    aimedAt_ = 0;
    aimedFrames_ = 0;
    traps_ = drums_ = 0;
}
