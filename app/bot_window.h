#pragma once
// What a person presses on the win window to get on with the game: "No thanks" on a weapon
// prize, then the collect button of the gold prize. A button counts only once it has popped
// in fully and can be pressed.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace BotWindow {
// Screen point (pixels, origin bottom-left) of the button to tap on the open win window, or
// none while there is nothing to press yet.
std::optional<engine::Vec2> NextTap(engine::Scene& scene);
// A win window is open.
bool IsOpen(engine::Scene& scene);
}  // namespace BotWindow
