/*
 * Decides whether the sign-in and offline panels open, and pays their rewards. Init makes the
 * reward layer, starts the repeating time stamp and settles lastTime and curTime, so it must run
 * before CheckPopView compares the two. Rewards are saved first and animated afterwards, so a
 * missing reward layer costs the player only the animation.
 */
#include "game/ui/pop_manager.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_service.h"
#include "engine/ui/rect_transform.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/cfg.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/data/save_manager.h"
#include "game/data/util.h"
#include "game/game_flow/load_manager.h"
#include "game/ui/pop_helper.h"
#include "game/ui/reward_ui.h"

// from_chars skips no blanks and stops at the first character that is not part of the number, so
// comparing p with end rejects "12x". "-5" parses and is then refused by the sign check.
std::optional<int64_t> PopManager::ParseStamp(const std::string& text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty() || v < 0) return std::nullopt;
    return v;
}

// Shifts the moment by the local offset so that day arithmetic follows the local calendar. At
// UTC+2, 82800 (23:00) becomes 90000 (01:00 on the next day). If the conversion fails, the UTC
// value is used.
int64_t PopManager::LocalSeconds(int64_t utc) {
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm local{};
    if (!localtime_r(&t, &local)) return utc;
    // The local calendar fields read back as if they were UTC.
    return static_cast<int64_t>(timegm(&local));
}

bool PopManager::SameDay(int64_t localA, int64_t localB) {
    // Integer division truncates towards zero, so negative counts are shifted first to round down:
    // -1 gives day -1, while 0 gives day 0.
    auto day = [](int64_t s) { return s >= 0 ? s / 86400 : (s - 86399) / 86400; };
    return day(localA) == day(localB);
}

// Partial minutes are dropped, so 59 seconds give 0 and 119 give 1. The result is held at the int
// maximum before the cast.
int PopManager::OfflineMinutes(int64_t last, int64_t now) {
    if (now <= last) return 0;
    return static_cast<int>(std::min<int64_t>((now - last) / 60, std::numeric_limits<int>::max()));
}

engine::SceneObject* PopManager::OpenPanel(const char* path) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    engine::TemplatePtr tpl = ResManager::LoadTemplate(path);
    if (!tpl) return nullptr;
    engine::SceneObject* canvas = scene->Find("Canvas");
    engine::SceneObject* panel = tpl->Instantiate(*scene, canvas ? &canvas->transform() : nullptr);
    if (!panel) return nullptr;
    panel->SetName(tpl->name());
    panel->transform().SetLocalScale({1, 1, 1});
    auto& rect = engine::ui::EnsureRectTransform(*panel);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetAnchoredPosition({0, 0});
    rect.sizeDelta = {2, 2};
    return panel;
}

void PopManager::InitRewardPanel() {
    if (engine::SceneObject* panel = OpenPanel("UI/RewardPanel"))
        rewardUI = panel->GetComponent<RewardUI>();
}

// Each run arms one delay on the reward layer, and the delay's callback writes the stamp and calls
// this again. Without a reward layer the chain does not start.
void PopManager::StartSaveTime() {
    RewardUI* layer = rewardUI.Get();
    if (!layer) return;
    layer->routines.push_back(BehaviourExtensions::Delay(layer, kSaveTimeSeconds, [] {
        engine::Settings().SetString(SaveKeys::LASTONLINETIME, PopHelper::GetTimeStamp());
        PopManager::Instance()->StartSaveTime();
    }));
}

void PopManager::Init() {
    InitRewardPanel();
    StartSaveTime();
    curTime = Util::GetTimeStamps();
    // The old stamp is read here, before the first delayed save replaces it with the present.
    const std::string saved = engine::Settings().GetString(SaveKeys::LASTONLINETIME, "0");
    const std::optional<int64_t> stamp = ParseStamp(saved);
    if (!stamp) {
        engine::Log(engine::Settings().File().string() + ": " + SaveKeys::LASTONLINETIME + " \"" +
                    saved + "\" is not a time stamp; no offline earnings");
        lastTime = curTime;
    } else if (*stamp > curTime) {
        engine::Log(engine::Settings().File().string() + ": " + SaveKeys::LASTONLINETIME +
                    " lies in the future (the clock was set back); no offline earnings");
        lastTime = curTime;
    } else {
        // A stored 0, which is also the default when nothing is saved, means there is no earlier
        // session, so the absence is zero minutes.
        lastTime = *stamp == 0 ? curTime : *stamp;
    }
}

void PopManager::CheckPopView() {
    if (isOfflineShow) return;
    const int minutes = OfflineMinutes(lastTime, curTime);
    if (minutes <= 0) return;
    // Must be set before the panel opens, because Offline::Start reads it through totalMin().
    offlineMin = minutes;
    if (LoadManager::GetABTestValueByKey(Cfg::Offline, Cfg::Offline) == Cfg::Offline) {
        isOfflineShow = true;
        ShowOffinePanel();
    }
}

// Returns true when today's sign-in is still open. SIGNDATE is compared as local seconds, not UTC,
// so whatever writes it must store LocalSeconds values.
bool PopManager::CheckSign() {
    const std::string saved = engine::Settings().GetString(SaveKeys::SIGNDATE, "");
    if (saved.empty()) return true;
    const int64_t now = LocalSeconds(Util::GetTimeStamps());
    const std::optional<int64_t> stamp = ParseStamp(saved);
    if (!stamp || *stamp > now) {
        engine::Log(
            engine::Settings().File().string() + ": " + SaveKeys::SIGNDATE + " \"" + saved +
            (stamp ? "\" lies in the future (the clock was set back)" : "\" is not a time stamp") +
            "; no sign-in today");
        // Today counts as signed, so the next real day signs again.
        engine::Settings().SetString(SaveKeys::SIGNDATE, std::to_string(now));
        isSign = true;
        return false;
    }
    if (SameDay(*stamp, now)) {
        isSign = true;
        return false;
    }
    return true;
}

void PopManager::CheckSignView() {
    // CheckSign runs before isShow is tested, so it can still set isSign or replace a bad date
    // after the panel has had its turn.
    if (isSign || !CheckSign() || isShow) return;
    // Set before the test group and day count are looked at, so a sign-in panel that is not opened
    // now is not tried again while the flag stays set.
    isShow = true;
    DataManager* data = DataManager::Instance();
    const bool on = data && data->GetSignABTestValueByKey(Cfg::Sign, Cfg::Sign) == Cfg::Sign;
    if (on && engine::Settings().GetInt(SaveKeys::SIGNDAY, 0) <= 6) ShowSignPanel();
}

void PopManager::ShowSignPanel() {
    OpenPanel("UI/SignPanel");
}

void PopManager::ShowOffinePanel() {
    OpenPanel("UI/OfflinePanel");
}

// The gold is in the save before any coin flies. The action runs after the animation, or at once
// when there is no reward layer.
void PopManager::GetGoldReward(int count, engine::Vec3 startPos, std::function<void()> action) {
    PopHelper::SaveGold(count);
    if (RewardUI* layer = rewardUI.Get())
        layer->playGoldFlyEffect(startPos, true, std::move(action));
    else if (action)
        action();
}

void PopManager::GetGoodsReward(int id, engine::Vec3 startPos, const std::string& icon, int type,
                                int /*count*/, std::function<void()> action) {
    engine::ui::SpritePtr sprite;
    // Only type 2 is granted here, as a weapon with its picture; other types fly without a sprite
    // and save nothing.
    if (type == 2) {
        sprite = PopHelper::GetWeaponByPath(icon);
        PopHelper::SaveWeapon(id);
    }
    if (RewardUI* layer = rewardUI.Get())
        layer->playGoodsFlyEffect(startPos, sprite, std::move(action));
    else if (action)
        action();
}
