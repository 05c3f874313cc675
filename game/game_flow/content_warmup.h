#pragma once
// What the first level and its windows need, read and decoded on worker threads while the game
// starts up, so the frame that first shows the HUD or builds a level does not do it itself:
// the sprite sheets and the templates of the player, the windows, the pop-ups, the enemies,
// the scenery, the weapons and the props, then the authored maps and the level pieces (the
// level builder also asks for the pieces it has picked, so its own do not wait their turn).
#include <vector>

#include "engine/render/image.h"

namespace ContentWarmup {
// Starts it; a second call does nothing new.
void Begin();
// The sprite sheets alone (Begin starts them too).
void PrepareSheets();
// The sheets' pictures, decoded (this waits for them): a window can upload them before the
// first frame instead of in it.
std::vector<engine::ImagePtr> SheetPictures();
}  // namespace ContentWarmup
