/*
 * Translates SDL events into calls on the touch layer and the focused text field. FeedSdlEvent
 * fills one PointerInput for a finger or mouse event and feeds it; FeedSdlText picks out typed
 * text and editing keys. Each ignores the events it does not handle, so an event can be offered to
 * both.
 */
#include "app/sdl_input.h"

#include <SDL2/SDL.h>

#include "engine/input/text_input.h"
#include "engine/input/touch.h"

void FeedSdlEvent(const SDL_Event& event, engine::Touch& touch, float pixelScale) {
    engine::PointerInput in;
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            in.action = event.type == SDL_FINGERDOWN ? engine::PointerAction::Down
                        : event.type == SDL_FINGERUP ? engine::PointerAction::Up
                                                     : engine::PointerAction::Move;
            in.source = engine::PointerSource::Touch;
            // Fold the touch device and finger into one id.
            in.deviceId =
                (static_cast<int64_t>(event.tfinger.touchId) << 20) ^ event.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window, 0 to 1, so pixelScale is not
            // applied here.
            in.x = event.tfinger.x;
            in.y = event.tfinger.y;
            // SDL can make touches out of mouse events and the other way round; the flag marks
            // such copies.
            in.synthesized = event.tfinger.touchId == SDL_MOUSE_TOUCHID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            in.action = event.type == SDL_MOUSEBUTTONDOWN ? engine::PointerAction::Down
                                                          : engine::PointerAction::Up;
            in.source = engine::PointerSource::Mouse;
            // With a pixelScale of 2, point 100 becomes pixel 200.
            in.x = static_cast<float>(event.button.x) * pixelScale;
            in.y = static_cast<float>(event.button.y) * pixelScale;
            in.button = event.button.button;
            in.synthesized = event.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEMOTION:
            in.action = engine::PointerAction::Move;
            in.source = engine::PointerSource::Mouse;
            in.x = static_cast<float>(event.motion.x) * pixelScale;
            in.y = static_cast<float>(event.motion.y) * pixelScale;
            in.synthesized = event.motion.which == SDL_TOUCH_MOUSEID;
            break;
        default:
            return;
    }
    touch.Feed(in);
}

void FeedSdlText(const SDL_Event& event, engine::TextInput& text) {
    if (event.type == SDL_TEXTINPUT) {
        text.FeedText(event.text.text);
    } else if (event.type == SDL_KEYDOWN) {
        // Characters come as SDL_TEXTINPUT; taking them from key presses too would enter them
        // twice.
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_BACKSPACE) text.FeedBackspace();
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) text.FeedSubmit();
    }
}

void ShowSdlKeyboard(bool show) {
    // SDL sends SDL_TEXTINPUT events while text input is on, so FeedSdlText depends on this
    // switch.
    if (show)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
