#pragma once
// The player character. For now it stands on the route and reports its state; running,
// aiming, shooting and the rest grow with the player work.
#include "game/game_flow/base_behaviour.h"
#include "game/player/actor_state.h"

class PathPoint;

class Player : public BaseBehaviour {
    ENGINE_COMPONENT(Player)
public:
    ActorState m_state = ActorState::None;
    engine::Handle<PathPoint> standPathPoint;

    void Start() override;
    virtual void SetState(ActorState state);
    // Puts the player on its starting point (the first point of the level's route).
    void Reinit();
};
