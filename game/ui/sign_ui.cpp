/*
 * Builds the seven day cells from the saved sign count and the reward table, and pays out the next
 * day's reward on a click. signCount is both the number of days taken and the index of the next
 * row and cell, so the table and cellList must keep day order. Start fills them before it binds
 * the button that leads to OnSign. PopManager's isSign flag tells a panel opened later that a
 * sign-in has been made.
 */
#include "game/ui/sign_ui.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/platform/settings_service.h"
#include "game/data/save_manager.h"
#include "game/data/util.h"
#include "game/ui/pop_manager.h"
#include "game/ui/reward_ui.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;

void SignUI::Start() {
    signCount = std::clamp(engine::Settings().GetInt(SaveKeys::SIGNDAY, 0), 0, kDays);
    transform().SetAsLastSibling();
    signCfg = Table::SignCfg::LoadBytes();
    cellList.clear();
    auto row = [this](int i) -> const Table::SignCfg* {
        return i >= 0 && i < static_cast<int>(signCfg.size()) ? &signCfg[static_cast<size_t>(i)]
                                                              : nullptr;
    };
    for (int d = 1; d <= 6; ++d) {
        SignCell cell(Child(&sceneObject(), ("Day" + std::to_string(d)).c_str()), false);
        // With signCount 2, days 1 and 2 are ticked and day 3, at row 2, is the next to take.
        cell.SetIsSign(d - 1 < signCount);
        cell.SetDay(d);
        if (d - 1 >= signCount)
            if (const Table::SignCfg* r = row(d - 1)) {
                cell.SetRewardType(r->thing, r->icon);
                cell.SetRewardCount(r->amount);
            }
        cellList.push_back(cell);
    }
    SignCell special(Child(&sceneObject(), "Day7"), true);
    special.SetSpecialShow();
    if (const Table::SignCfg* r = row(6)) {
        special.SetRewardType(r->thing, r->icon);
        special.SetRewardCount(r->amount);
    }
    // Comes after SetRewardType, which would otherwise show the reward again on a day already
    // signed.
    special.SetIsSign(signCount > 6);
    cellList.push_back(special);

    for (engine::SceneObject* b : {btnClose.Get(), btnGetClose.Get()})
        clicks_.push_back(OnClick(b, this, [this] {
            PlayClick();
            Close();
        }));
    PopManager* pop = PopManager::Instance();
    if (pop->isSign || signCount > 6) {
        Show(btnGet.Get(), false);
        Show(btnGetClose.Get(), true);
    } else {
        clicks_.push_back(OnClick(btnGet.Get(), this, [this] {
            PlayClick();
            if (signCount > 6 || taken_) return;
            // The closing buttons are disabled for the payout; the panel then leaves through the
            // callback that OnSign hands over.
            SetInteractable(btnClose.Get(), false);
            SetInteractable(btnGetClose.Get(), false);
            OnSign();
            Show(btnGet.Get(), false);
            Show(btnGetClose.Get(), true);
        }));
    }
}

void SignUI::OnSign() {
    if (signCount >= kDays || signCount >= static_cast<int>(signCfg.size())) return;
    taken_ = true;
    // Row and cell are picked before signCount is raised; afterwards it stands for the next day.
    const Table::SignCfg& r = signCfg[static_cast<size_t>(signCount)];
    SignCell& cell = cellList[static_cast<size_t>(signCount)];
    PopManager* pop = PopManager::Instance();
    engine::Vec3 start{0, 0, 0};
    if (RewardUI* layer = pop->rewardUI.Get()) start = layer->LocalOf(cell.cell()).value_or(start);
    // The callback holds a handle instead of this, so it does nothing if the panel is already
    // gone.
    engine::Handle<SignUI> self(this);
    auto done = [self] {
        if (SignUI* s = self.Get()) s->Close();
    };
    if (r.thing == 1)
        pop->GetGoldReward(r.amount, start, done);
    else
        pop->GetGoodsReward(r.id, start, r.icon, r.thing, r.amount, done);
    cell.SetIsSign(true);
    signCount += 1;
    pop->isSign = true;
    engine::Settings().SetInt(SaveKeys::SIGNDAY, signCount);
    engine::Settings().SetString(SaveKeys::SIGNDATE,
                                 std::to_string(PopManager::LocalSeconds(Util::GetTimeStamps())));
}

void SignUI::Close() {
    scene().Destroy(&sceneObject());
}
