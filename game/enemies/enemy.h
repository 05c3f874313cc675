#pragma once
// An enemy soldier. Its behaviour (running at the player, damage, death) grows with the enemy
// work; the level builder already needs its guarded path point and its plating flags.
#include "engine/core/component.h"
#include "game/game_flow/base_behaviour.h"
#include "game/player/actor_state.h"

class PathPoint;

// Which body parts carry iron plating or armour when the enemy starts.
struct IronSettings {
    bool head = false;
    bool pelvis = false;
};
struct ArmorSettings {
    bool head = false;
    bool pelvis = false;
    bool arm = false;
    bool leg = false;
};

class Enemy : public BaseBehaviour {
    ENGINE_COMPONENT(Enemy)
public:
    ActorState m_state = ActorState::None;
    engine::Handle<PathPoint> lookPathPoint;
    IronSettings ironSettings;
    ArmorSettings armorSettings;

    void Reflect(engine::FieldVisitor& v) override;
    void Start() override;
};
