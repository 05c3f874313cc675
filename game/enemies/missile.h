#pragma once
// A missile of the spell boss: it flies on a fixed arc to where the player stood at launch
// (the player's trigger kills the player on contact), a nail shoots it down, a wall or a
// falling nail sets it off, and it goes off by itself in flight when its boss dies. Wherever
// it explodes the blast hurts and throws the living enemies of the player's point and of
// every point after it.
#include <array>

#include "engine/anim/tween.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/base/base_behaviour.h"

class Enemy;
namespace engine {
class Rigidbody;
}

class Missile : public BaseBehaviour {
    ENGINE_COMPONENT(Missile)
public:
    int hurt = 5;
    float hurtDisc = 5;
    float BombForce = 300;
    float moveSpeed = 10;
    bool isBombing = false;
    engine::Handle<engine::Rigidbody> _rigidbody;
    engine::Vec3 currPosition;
    bool isMoving = false;
    engine::SequenceHandle pathSeq;
    engine::Handle<Enemy> belongEnemy;
    bool isBoom = false;

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    bool OnMessage(std::string_view name, std::string_view argument) override;

    // Launches at the player on behalf of `enemy` (the boss).
    void Move(Enemy* enemy);
    // Explodes once: the effect, then the blast, then the missile is gone.
    void Explosion();
    void BombEnemy();

    // The arc from p0 to the target: start, top point, end.
    static std::array<engine::Vec3, 3> Arc(const engine::Vec3& p0, const engine::Vec3& target);
    static float ArcLength(const std::array<engine::Vec3, 3>& arc);

private:
    // Whether touching this object sets the missile off.
    bool SetsOff(const engine::SceneObject& other) const;
    void StopFlight();
};
