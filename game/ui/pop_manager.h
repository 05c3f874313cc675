#pragma once
// The daily sign-in and offline earnings pop-ups and their reward layer: the checks, the
// time stamps and the openings. A plain singleton; the panels it opens are not windows but
// templates under "Canvas" that destroy themselves.
//
// Time never pays twice or backwards: a "LASTONLINETIME" or "SIGNDATE" that is not a whole
// non-negative number, or lies in the future (a clock set back), gives no reward and one log
// line, and is replaced by the present so the next real day or absence counts again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/base/singleton.h"

class RewardUI;
namespace engine {
class SceneObject;
}

class PopManager : public Singleton<PopManager> {
    friend class Singleton<PopManager>;
    PopManager() = default;

public:
    static constexpr int kSaveTimeSeconds = 10;

    bool isSign = false;
    bool isShow = false;
    bool isOfflineShow = false;
    engine::Handle<RewardUI> rewardUI;
    int64_t lastTime = 0;
    int64_t curTime = 0;
    int offlineMin = 0;
    int totalMin() const { return offlineMin; }

    void Init();
    void CheckPopView();
    void CheckSignView();
    bool CheckSign();
    void ShowSignPanel();
    void ShowOffinePanel();
    void InitRewardPanel();
    void StartSaveTime();
    void GetGoldReward(int count, engine::Vec3 startPos, std::function<void()> action);
    void GetGoodsReward(int id, engine::Vec3 startPos, const std::string& icon, int type, int count,
                        std::function<void()> action);
    void ClosePopView() {}

    // A whole non-negative decimal number, nothing else.
    static std::optional<int64_t> ParseStamp(const std::string& text);
    // Seconds from 1970-01-01 00:00 to the local wall-clock time of a UTC moment.
    static int64_t LocalSeconds(int64_t utc);
    // Both local second counts fall on the same calendar day.
    static bool SameDay(int64_t localA, int64_t localB);
    // Whole minutes between the two UTC stamps; 0 when `now` is not later.
    static int OfflineMinutes(int64_t last, int64_t now);

private:
    engine::SceneObject* OpenPanel(const char* path);
};
