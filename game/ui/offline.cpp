/*
 * Pays the gold earned while the player was away, either once or doubled after a rewarded video.
 * Start fixes the total from the saved upgrade level and the minutes held by PopManager, then
 * wires both buttons. Both paths end in Collect, which stamps the online time, pays through
 * PopManager and destroys the panel, and the shared done_ flag lets one of them pay.
 */
#include "game/ui/offline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/platform/settings_service.h"
#include "engine/ui/text.h"
#include "game/data/economy.h"
#include "game/data/save_manager.h"
#include "game/data/tables/upgrade_cfgs.h"
#include "game/services/game_ad.h"
#include "game/services/placement_name.h"
#include "game/ui/pop_helper.h"
#include "game/ui/pop_manager.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;

// Limits the table's result to the cap first and then rounds down, so 12.9 pays 12 coins and a
// negative total pays 0.
int Offline::Earnings(int offlineLevel, int minutes) {
    const float total = Economy::OfflineEarnings(Table::OfflineCfg::LoadBytes(), offlineLevel,
                                                 static_cast<float>(minutes));
    return static_cast<int>(std::floor(std::clamp(total, 0.0f, Economy::kOfflineEarningsCap)));
}

void Offline::Start() {
    const int level = engine::Settings().GetInt(SaveKeys::OFFLINEUPGRADELEVEL, 1);
    total_ = Earnings(level, PopManager::Instance()->totalMin());
    SetText(labelCount ? labelCount->GetComponent<engine::ui::Text>() : nullptr,
            std::to_string(total_));
    getClick_ = OnClick(getBtn.Get(), this, [this] {
        PlayClick();
        if (done_) return;
        done_ = true;
        Collect(total_);
    });
    doubleClick_ = OnClick(getDoubleBtn.Get(), this, [this] {
        PlayClick();
        if (done_) return;
        engine::Settings().SetString(SaveKeys::LASTONLINETIME, PopHelper::GetTimeStamp());
        GameAd* ad = GameAd::Instance();
        if (!ad) return;
        engine::Handle<Offline> self(this);
        // The panel may be gone when the video ends, so the callback holds a handle and checks it.
        // done_ is still false while the video runs, so the plain button can collect in the
        // meantime and the late reward then finds done_ set and pays nothing.
        ad->OnShowRewardsAd(PlacementName::SignIn_Offline, [self] {
            Offline* o = self.Get();
            if (!o || o->done_) return;
            o->done_ = true;
            o->Collect(static_cast<int>(std::min<int64_t>(int64_t{2} * o->total_, 2 * 4800)));
        });
    });
}

void Offline::Collect(int amount) {
    engine::Settings().SetString(SaveKeys::LASTONLINETIME, PopHelper::GetTimeStamp());
    PopManager::Instance()->GetGoldReward(amount, {0, 0, 0}, nullptr);
    scene().Destroy(&sceneObject());
}

void Offline::Update() {
    RefreshVideoButton(getDoubleBtn.Get());
}
