#pragma once
// Services the game scene creates at start whose full behaviour arrives with the
// presentation layer (resources, audio, windows). They exist now so start-up builds them in
// the designed order and every caller can already reach them.
#include "game/game_flow/audio_manager.h"
#include "game/game_flow/res_manager.h"
#include "game/game_flow/scene_singleton.h"

class UIManager : public SceneSingleton<UIManager> {
    ENGINE_COMPONENT(UIManager)
};
