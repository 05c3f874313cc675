#pragma once
// Turns SDL's finger and mouse events into the touch layer's raw input.
union SDL_Event;

namespace engine {
class Touch;
}

// pixelScale: drawable pixels per window point (mouse events come in points).
void FeedSdlEvent(const SDL_Event& event, engine::Touch& touch, float pixelScale);
