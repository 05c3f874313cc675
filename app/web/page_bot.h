#pragma once
// The bot for the browser page: the same player as --autoplay, but its finger does not touch
// the game. Its moves queue up for the page, which dispatches them on the canvas as touch
// events, so they come in through the browser and SDL like a person's. It plays the level,
// taps through the win window, and then rests.
#include <string>

#include "app/autoplay.h"

class PageBot {
public:
    PageBot();
    ~PageBot();
    // Call once before each frame.
    void Step(engine::Scene& scene);
    // The moves not yet taken, as JSON in the game's screen pixels from the top-left (the
    // page's way round): {"screen":[w,h],"touches":[{"type":"down","id":1,"x":..,"y":..},...]}.
    std::string Touches() const;
    // The page took them.
    void ClearTouches();
    // Moves made but not taken yet: the game waits with its next frame until the page took
    // them, so every move reaches the game in the frame after the bot made it.
    bool HasUntakenTouches() const;
    // "playing", "won-window" (the win window is up), "collected" (the prize is taken and
    // the next level started) or "lost".
    std::string State() const;
    int shots() const { return bot_.shots(); }
    int kills() const { return bot_.kills(); }

private:
    class QueuedFinger;
    std::unique_ptr<QueuedFinger> finger_;
    AutoplayBot bot_;
};
