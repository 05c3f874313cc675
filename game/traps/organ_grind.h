#pragma once
// The grinder: a row of spikes that kills any enemy touching it (live 2 s after the level
// starts), and two jaws that, when the trap is shot, slide towards each other and back, killing
// every enemy in their path. Enemies it kills lose all armour and pay nothing.
#include "game/traps/organ.h"

class OrganGrind : public Organ {
    ENGINE_COMPONENT(OrganGrind)
public:
    float GrindSpeed = 10;
    float moveDistance = 3.5f;
    // Reach of each killing spike ray; long while the jaws close.
    float rayDistance = 0.24f;
    bool isFirst = false;
    engine::Transform* RightMove = nullptr;
    engine::Transform* LeftMove = nullptr;
    // The killing spikes are its direct children, each casting along its own forward.
    engine::Transform* spikes = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    // One pass of the killing spike rays.
    void GrindEnemy();

protected:
    void Open() override;

private:
    void MoveJaw(engine::Transform* jaw, float by);
};
