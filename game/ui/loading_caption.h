#pragma once
// Shows the loading scene's cycling caption in a text label.
#include "engine/ui/text.h"
#include "game/game_flow/load_manager.h"

namespace LoadingCaption {
// The loader writes each tip into `label` for as long as the label lives.
void Bind(LoadManager& loader, engine::ui::Text& label);
}  // namespace LoadingCaption
