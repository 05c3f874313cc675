#pragma once
// Turns SDL's finger and mouse events into the touch layer's raw input.
union SDL_Event;

namespace engine {
class TextInput;
class Touch;
}  // namespace engine

// pixelScale: drawable pixels per window point (mouse events come in points).
void FeedSdlEvent(const SDL_Event& event, engine::Touch& touch, float pixelScale);
// Typed text and the editing keys, for the focused text field.
void FeedSdlText(const SDL_Event& event, engine::TextInput& text);
// Starts or stops SDL's text input (the on-screen keyboard where the platform has one).
void ShowSdlKeyboard(bool show);
