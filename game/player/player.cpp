#include "game/player/player.h"

#include "game/game_flow/behaviour_extensions.h"
#include "game/game_flow/game.h"
#include "game/level/path_point.h"

void Player::Start() {
    SetState(ActorState::Idle);
}

void Player::SetState(ActorState state) {
    if (state == ActorState::Gliding || state == m_state) return;
    m_state = state;
}

void Player::Reinit() {
    if (!standPathPoint) {
        Game* game = Game::Existing();
        engine::SceneObject* node = game ? game->buildingsNode.Get() : nullptr;
        engine::Transform* path =
            node ? TransformExtensions::GetChildByName(&node->transform(), "Path") : nullptr;
        if (path && path->childCount() > 0) {
            standPathPoint = path->GetChild(0)->sceneObject().GetComponent<PathPoint>();
        }
    }
    if (PathPoint* p = standPathPoint.Get()) transform().SetPosition(p->transform().position());
}
