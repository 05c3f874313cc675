/*
 * Turns a nail's message or a hard enough contact into a single blast. Explosion shows the effect,
 * publishes the blast on the impact stream and hands over to BombEnemy, which hurts the enemies,
 * schedules the neighbouring drums and destroys this one. isBombing is the shared guard: it is set
 * before anything else happens, and both repeated calls and other drums' chains check it.
 */
#include "game/traps/oil_drum.h"

#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collision.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/effect_manager.h"
#include "game/base/game_run.h"
#include "game/base/impacts.h"
#include "game/data/data_manager.h"
#include "game/enemies/enemy.h"
#include "game/level/path_point.h"

using engine::Vec3;

void OilDrum::Reflect(engine::FieldVisitor& v) {
    v.Field("hurt", hurt);
    v.Field("hurtDisc", hurtDisc);
    v.Field("BombForce", BombForce);
    v.Field("contactSpeed", contactSpeed);
    v.Field("chainDelay", chainDelay);
}

void OilDrum::Start() {
    _rigidbody = sceneObject().GetComponent<engine::Rigidbody>();
}

void OilDrum::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.object) return;
    const int layer = collision.object->layer();
    const bool heavy = layer == engine::Layers::NameToLayer("GravityNail") ||
                       layer == engine::Layers::NameToLayer("Enemy") ||
                       layer == engine::Layers::NameToLayer("Obstacle");
    // The full length of the relative velocity counts, sideways motion included, and the limit
    // itself is enough: (1.2, 1.6, 0) has length 2 and sets off a drum with the default
    // contactSpeed.
    if (heavy && collision.relativeVelocity.Magnitude() >= contactSpeed) Explosion();
}

bool OilDrum::OnMessage(std::string_view name, std::string_view argument) {
    if (name != "Explosion" || argument != "OilDrum") return false;
    Explosion();
    return true;
}

void OilDrum::Explosion() {
    if (isBombing) return;
    // Set before the blast does any work, so a message or contact caused by the blast itself
    // cannot start a second one.
    isBombing = true;
    const Vec3 at = transform().position();
    EffectManager* fx = EffectManager::Instance();
    if (engine::SceneObject* burst = EffectManager::SpawnEffect(
            scene(), fx ? fx->EnemyBombEffectTemplate : std::string("Effects/EnemyBomb"), at)) {
        DataManager* data = DataManager::Instance();
        const bool sound = data && data->AudioOpen() == 1;
        // The effect brings its own audio sources, so the player's sound setting is applied to
        // each of them here.
        for (auto* source : burst->GetComponentsInChildren<engine::AudioSource>(true))
            source->SetEnabled(sound);
    }
    // The drum itself going off: `by` and `target` both name it.
    Hit blast;
    blast.source = HitSource::Blast;
    blast.layer = sceneObject().layer();
    blast.target = &sceneObject();
    blast.by = &sceneObject();
    blast.point = at;
    blast.hurt = static_cast<float>(hurt);
    blast.radius = hurtDisc;
    blast.force = BombForce;
    Impacts::Of(scene()).Record(blast);
    BombEnemy();
}

std::vector<Enemy*> OilDrum::Candidates(PathPoint* from, engine::Scene& scene) {
    std::vector<Enemy*> out;
    if (!from) return scene.FindObjectsOfType<Enemy>();
    // A route never loops, but a bad map could; stop at a point seen before.
    std::vector<PathPoint*> seen;
    // Walks forward only: enemies at points the player has already passed are not candidates,
    // however near the drum they stand.
    for (PathPoint* p = from; p; p = p->nextPathPoint.Get()) {
        for (PathPoint* s : seen)
            if (s == p) return out;
        seen.push_back(p);
        for (const auto& e : p->GetAllEnemy())
            if (Enemy* enemy = e.Get()) out.push_back(enemy);
    }
    return out;
}

void OilDrum::BombEnemy() {
    const Vec3 at = transform().position();
    GameRun* game = GameRun::Current();
    PathPoint* from = game ? game->PlayerStandPoint() : nullptr;
    // Handles, because hurting one enemy may destroy another that is still waiting in the list.
    std::vector<engine::Handle<Enemy>> reached;
    for (Enemy* e : Candidates(from, scene()))
        reached.emplace_back(e);
    for (const auto& h : reached) {
        Enemy* e = h.Get();
        if (!e || e->isDestroying() || e->m_state == ActorState::Dead) continue;
        // Enemies are passed on without a distance test here; the call gets the centre and the
        // reach along with the damage and force.
        e->IsBombed(at, hurtDisc, hurt, BombForce);
    }
    // Drums in reach go off in turn, each once; the routine belongs to the other drum.
    for (OilDrum* other : scene().FindObjectsOfType<OilDrum>()) {
        // Take three drums in a row, 4 apart, with the default reach of 5 and delay of 0.15 s. The
        // first sets off the second after 0.15 s; the third, 8 away, is beyond the first but
        // within reach of the second, and follows at about 0.3 s. A drum scheduled by two blasts
        // still explodes once, through isBombing.
        if (other == this || other->isBombing) continue;
        if ((other->transform().position() - at).Magnitude() > hurtDisc) continue;
        other->routines.push_back(
            BehaviourExtensions::Delay(other, other->chainDelay, [other] { other->Explosion(); }));
    }
    // Comes last, since the position, the scene and the loops above still need this drum.
    scene().Destroy(&sceneObject());
}
