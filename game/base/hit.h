#pragma once
// One hit in the world: what was struck, where, from which way, how hard and by what kind of
// source. An enemy takes hits through Enemy::TakeHit; every hit is also published on the
// scene's impact stream after the fixed step (impacts.h).
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"

enum class HitSource { Nail, Blast, Trap, Fall };

struct Hit {
    HitSource source = HitSource::Nail;
    // The struck collider (a bone, an armour piece, a wall ...); null for a blast.
    engine::Handle<engine::Collider> collider;
    // The struck collider's layer when it was struck (it may be gone by publication); -1 for
    // none.
    int layer = -1;
    // What was struck as a whole: the collider's object, or the enemy a blast reached.
    engine::Handle<engine::SceneObject> target;
    // What struck: the nail, the trap ...; null when unknown.
    engine::Handle<engine::SceneObject> by;
    engine::Vec3 point;
    engine::Vec3 direction;
    float hurt = 0;
    // Blasts only: reach, push, and how much the push leans upwards.
    float radius = 0;
    float force = 0;
    float lift = 1;
};
