#pragma once
// The 0-based index of the level to play (the level number shown is LevelId + 1) and two
// counters, read from the store when created and written through on every set.
#include "engine/input/event_stream.h"
#include "game/base/singleton.h"

class UserModel : public Singleton<UserModel> {
    friend class Singleton<UserModel>;
    UserModel();

public:
    int LevelId() const { return levelId_; }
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
