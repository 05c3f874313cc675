#pragma once
// What the first level and its windows need, read and decoded on worker threads while the game
// starts up, so the frame that first shows the HUD or builds a level does not do it itself:
// the sprite sheets and the templates of the player, the windows, the pop-ups, the enemies,
// the scenery, the weapons and the props. The level pieces are prepared by the level builder
// when it has picked them.
namespace ContentWarmup {
// Starts it; a second call does nothing new.
void Begin();
}  // namespace ContentWarmup
