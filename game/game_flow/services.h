#pragma once
// The services the game scene creates at start, in one include for the callers that reach
// several of them.
#include "game/base/scene_singleton.h"
#include "game/game_flow/audio_manager.h"
#include "game/base/res_manager.h"
#include "game/game_flow/ui_manager.h"
