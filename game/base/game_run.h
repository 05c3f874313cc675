#pragma once
// What the floors below the game controller see of the running game: its state, the player,
// the level and buildings of the run, new path points, and the objects the next run's reset
// clears. The game controller (Game) is the one implementation.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "game/base/game_state.h"

class Actor;
class Level;
class PathPoint;
class Player;

class GameRun {
public:
    virtual ~GameRun() = default;
    // The running game controller, or null.
    static GameRun* Current();
    // The running game's state; None when no game runs.
    static GameState CurrentState() {
        const GameRun* run = Current();
        return run ? run->GetState() : GameState::None;
    }

    virtual void SetState(GameState state) = 0;
    GameState GetState() const { return m_state; }
    // A fresh path point for the level being played, or null.
    virtual engine::SceneObject* GeneratePathPoint() = 0;
    // The player as an actor, and the path point it stands on; null when there is none.
    virtual Actor* PlayerActor() const = 0;
    virtual PathPoint* PlayerStandPoint() const = 0;
    // The player's eye height above its route point (missiles aim at half of it).
    virtual float PlayerHeight() const { return 2.5f; }

    engine::Handle<engine::SceneObject> buildingsNode;
    engine::Handle<Player> player;
    engine::Handle<Level> levelCur;
    std::vector<engine::Handle<engine::SceneObject>> bullets;
    std::vector<engine::Handle<engine::SceneObject>> armorCloths;
    GameState m_state = GameState::None;
};
