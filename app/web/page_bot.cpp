/*
 * Lets the bot play through the page: its finger writes moves into a JSON queue instead of feeding
 * the touch layer. Step may fill the queue, Touches shows it without emptying it, and ClearTouches
 * empties it once the moves are handed over.
 */
#include "app/web/page_bot.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/input/touch.h"

class PageBot::QueuedFinger : public BotFinger {
public:
    int Down(engine::Scene& scene, engine::Vec2 at) override {
        Add(scene, "down", ++lastId_, at);
        return lastId_;
    }
    void Move(engine::Scene& scene, int finger, engine::Vec2 at) override {
        Add(scene, "move", finger, at);
    }
    // A lift comes without a position, so the last queued one is sent.
    void Up(engine::Scene& scene, int finger) override { Add(scene, "up", finger, lastAt_); }

    bool Empty() const { return queued_.empty(); }
    std::string Json() const {
        return nlohmann::json{{"screen", {screen_.x, screen_.y}}, {"touches", queued_}}.dump();
    }
    void Clear() { queued_ = nlohmann::json::array(); }

private:
    void Add(engine::Scene& scene, const char* type, int id, engine::Vec2 at) {
        // Read anew for each move, as the flip below needs the current height: y 100 of 960
        // becomes 860.
        screen_ = scene.GetOrAddSystem<engine::Touch>().screenSize();
        lastAt_ = at;
        // The game counts y up from the bottom, the page down from the top.
        queued_.push_back({{"type", type}, {"id", id}, {"x", at.x}, {"y", screen_.y - at.y}});
    }

    nlohmann::json queued_ = nlohmann::json::array();
    engine::Vec2 screen_;
    engine::Vec2 lastAt_;
    int lastId_ = 0;
};

// finger_ is declared before bot_, so it exists when bot_ takes its pointer and outlives it.
PageBot::PageBot() : finger_(std::make_unique<QueuedFinger>()), bot_(1, finger_.get()) {
    bot_.collectPrize = true;
}

// Defaulted here because unique_ptr needs QueuedFinger to be complete.
PageBot::~PageBot() = default;

void PageBot::Step(engine::Scene& scene) {
    if (bot_.finished() && (!bot_.won() || bot_.collected())) return;  // resting
    bot_.Step(scene);
}

std::string PageBot::Touches() const {
    return finger_->Json();
}

void PageBot::ClearTouches() {
    finger_->Clear();
}

std::string PageBot::State() const {
    if (!bot_.finished()) return "playing";
    if (!bot_.won()) return "lost";
    return bot_.collected() ? "collected" : "won-window";
}

bool PageBot::HasUntakenTouches() const {
    return !finger_->Empty();
}
