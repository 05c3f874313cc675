#pragma once
// What a person presses on the windows that stop the game, to get on with it. A button counts
// only once it has popped in fully and can be pressed.
//   advert: the close button once the countdown has ended;
//   fail window: the resurrection when a video is ready (once per window), else "No thanks";
//   win window: the multiplier video when one is ready (once per window), "No thanks" on a
//   weapon prize, then the collect button.
#include <optional>

#include "engine/core/math.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace BotWindow {
// Screen point of a button that is shown, pressable and at full size up to `window`.
std::optional<engine::Vec2> ReadyTap(engine::Scene& scene, const engine::SceneObject* button,
                                     const engine::Transform* window);

// Screen point (pixels, origin bottom-left) of the advert's close button, or none while no
// advert is shown or its countdown runs.
std::optional<engine::Vec2> AdvertTap(engine::Scene& scene);
// An advert is shown.
bool AdvertShown(engine::Scene& scene);

// The fail window's button to tap; tookVideo is set when that is the resurrection.
std::optional<engine::Vec2> FailTap(engine::Scene& scene, bool videoTried, bool& tookVideo);
bool FailOpen(engine::Scene& scene);

// The win window's button to tap; tookVideo is set when that is the multiplier video.
std::optional<engine::Vec2> NextTap(engine::Scene& scene, bool videoTried, bool& tookVideo);
// A win window is open.
bool IsOpen(engine::Scene& scene);
}  // namespace BotWindow
