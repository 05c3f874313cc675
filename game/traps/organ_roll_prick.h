#pragma once
// The rolling spikes: a heavy spiked roller held in place until shot, then released to roll
// under physics. Each spike (Prick) impales the enemies it touches, carrying the bone along;
// when the roller hits a guard rail (tag "GuardRail") every impaled enemy dies, once. Enemies
// it kills lose all armour and pay nothing.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/rigidbody.h"
#include "game/traps/organ.h"

class Enemy;

class OrganRollPrick : public Organ {
    ENGINE_COMPONENT(OrganRollPrick)
public:
    std::vector<engine::Handle<Enemy>> enemies;
    engine::Handle<engine::Rigidbody> _rigidBody;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // 0 rolling or not yet released, 1 stop reported, 2 stopped (final).
    int IsStop() const { return isStop; }
    void SetIsStop(int value) {
        if (isStop != 2) isStop = value;
    }
    // Lists the enemy unless it is there already.
    void AddEnemy(Enemy* enemy);
    // Kills every impaled enemy still standing.
    void KillAllEnemy();

protected:
    void Open() override;

private:
    void Hold();
    int isStop = 0;
};

// One spike of a roller: each physics step it casts a short ray along its forward and impales
// the enemy bone it meets.
class Prick : public engine::Component {
    ENGINE_COMPONENT(Prick)
public:
    std::vector<std::string> collisionLayers = {"Enemy"};
    float reach = 1;
    engine::Handle<engine::Rigidbody> _rigidbody;
    engine::Handle<OrganRollPrick> organRollPrick;

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void ResolveSpikeHit(engine::Collider& collider, const engine::Vec3& hitPoint);

private:
    int mask_ = 0;
};
