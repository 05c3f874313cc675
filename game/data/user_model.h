#pragma once
// The 0-based index of the level to play (the level number shown is LevelId + 1) and two
// counters, read from the store when created and written through on every set.
#include <limits>

#include "engine/input/event_stream.h"
#include "game/base/singleton.h"

class UserModel : public Singleton<UserModel> {
    friend class Singleton<UserModel>;
    UserModel();

public:
    // The largest index kept: its level number, and the index a win moves on to, still fit
    // an int, so a win there stays there.
    static constexpr int kMaxLevelId = std::numeric_limits<int>::max() - 1;

    // Within 0..kMaxLevelId: a negative saved index reads as 0 (with one log line), a larger
    // one as kMaxLevelId; indexes past the level table are for Level::GetLevelId to map.
    int LevelId() const { return levelId_; }
    // Kept within 0..kMaxLevelId as well.
    void SetLevelId(int value);
    int Gold() const { return gold_; }
    void SetGold(int value);
    int RandomLevelId() const { return randomLevelId_; }
    void SetRandomLevelId(int value);

    // The new amount after every change.
    engine::EventStream<int> goldChanged;

private:
    int levelId_ = 0;
    int gold_ = 0;
    int randomLevelId_ = 0;
};
