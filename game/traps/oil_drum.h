#pragma once
// An explosive barrel. It goes off once: when a nail hits it (the nail calls Explosion), or
// when a fallen nail, an enemy's body or an obstacle runs into it hard enough. The blast
// throws, strips and hurts the enemies in reach through their blast operation (with the usual
// awards) and sets off the other drums in reach a moment later.
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/rigidbody.h"
#include "game/base/base_behaviour.h"

class Enemy;
class PathPoint;

class OilDrum : public BaseBehaviour {
    ENGINE_COMPONENT(OilDrum)
public:
    int hurt = 5;
    // Reach of the blast, measured to each enemy's own position and to other drums.
    float hurtDisc = 5;
    float BombForce = 300;
    // Closing speed below which a contact only nudges the drum (a soldier leaning on it, a
    // drum resting against a wall).
    float contactSpeed = 2;
    // How long a drum in reach of a blast waits before it goes off in turn.
    float chainDelay = 0.15f;
    bool isBombing = false;
    engine::Handle<engine::Rigidbody> _rigidbody;

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    // A nail on a collider tagged "OilDrum" sends "Explosion" up from the collider.
    bool OnMessage(std::string_view name, std::string_view argument) override;

    // Makes the drum explode; later calls do nothing.
    void Explosion();
    // The blast on the enemies, the chain to other drums, then the drum goes.
    void BombEnemy();

    // The enemies a blast may reach: those of `from` and of every point after it; with no
    // point (no player on the route), every enemy of the scene.
    static std::vector<Enemy*> Candidates(PathPoint* from, engine::Scene& scene);
};
