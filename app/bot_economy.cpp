/*
 * Chooses the bot's next tap in the menus, one answer per call. Each call looks up the window that
 * is open, asks BotWindow for a point on the wanted button and returns a tap, a wait while that
 * button is not ready, or Done when nothing is left to do. Between calls it remembers only which
 * pop-up had its video tried, how long the shop has waited for one, and whether this run's upgrade
 * was bought.
 */
#include "app/bot_economy.h"

#include <limits>

#include "app/bot_window.h"
#include "engine/core/scene.h"
#include "game/data/data_manager.h"
#include "game/ui/offline.h"
#include "game/ui/shop.h"
#include "game/ui/sign_ui.h"
#include "game/ui/ui_helpers.h"
#include "game/ui/upgrade.h"
#include "game/ui/weapon_ui.h"

namespace {

// A shop video comes a few seconds after the previous one; longer than that, none will.
constexpr int kVideoWaitFrames = 600;

// Wraps an optional point: a tap when there is one, else `otherwise` with an unused point.
BotEconomy::Action TapOr(std::optional<engine::Vec2> at, BotEconomy::Action::Kind otherwise) {
    if (at) return {BotEconomy::Action::Kind::Tap, *at};
    return {otherwise, {}};
}

}  // namespace

// Looks at one pop-up per call, in a fixed order; while one is open it returns Tap or Wait, so
// Done means none of the three is there.
BotEconomy::Action BotEconomy::Popups(engine::Scene& scene) {
    using Kind = Action::Kind;
    if (SignUI* sign = scene.FindObjectOfType<SignUI>()) {
        const engine::Transform* w = &sign->transform();
        if (auto tap = BotWindow::ReadyTap(scene, sign->btnGet.Get(), w)) return {Kind::Tap, *tap};
        return TapOr(BotWindow::ReadyTap(scene, sign->btnGetClose.Get(), w), Kind::Wait);
    }
    if (Offline* offline = scene.FindObjectOfType<Offline>()) {
        const engine::Transform* w = &offline->transform();
        // The id is stored as the tap is handed out, whether or not the video pays. The next call
        // on the same pop-up then goes to the plain button, while a new pop-up has another id and
        // gets its own try.
        if (videoTriedOn_ != offline->Id().Packed())
            if (auto tap = BotWindow::ReadyTap(scene, offline->getDoubleBtn.Get(), w)) {
                videoTriedOn_ = offline->Id().Packed();
                return {Kind::Tap, *tap};
            }
        return TapOr(BotWindow::ReadyTap(scene, offline->getBtn.Get(), w), Kind::Wait);
    }
    if (WeaponUI* offer = scene.FindObjectOfType<WeaponUI>()) {
        const engine::Transform* w = &offer->transform();
        // The free button comes first; the video is tried only while that one cannot be pressed.
        if (auto tap = BotWindow::ReadyTap(scene, offer->ReceiveBtn.Get(), w))
            return {Kind::Tap, *tap};
        if (videoTriedOn_ != offer->Id().Packed())
            if (auto tap = BotWindow::ReadyTap(scene, offer->RVBtn.Get(), w)) {
                videoTriedOn_ = offer->Id().Packed();
                return {Kind::Tap, *tap};
            }
        return TapOr(BotWindow::ReadyTap(scene, offer->NoThanksBtn.Get(), w), Kind::Wait);
    }
    return {};
}

BotEconomy::Action BotEconomy::Next(engine::Scene& scene) {
    // The leading :: means the window class, since the member function Shop hides that name here.
    if (scene.FindObjectOfType<::Shop>()) return Shop(scene);
    // With the shop closed the count starts afresh, so the next visit gets its full wait.
    videoWait_ = 0;
    return Upgrades(scene);
}

// Called only once Next has found the shop, so the pointer is not checked.
BotEconomy::Action BotEconomy::Shop(engine::Scene& scene) {
    ::Shop* shop = scene.FindObjectOfType<::Shop>();
    DataManager* data = DataManager::Instance();
    const engine::Transform* window = &shop->transform();
    if (!data)
        return TapOr(BotWindow::ReadyTap(scene, shop->closeBtn.Get(), window), Action::Kind::Wait);
    const int id = shop->currSelectWeaponID;
    const bool unlocked = data->GetWeaponUnlockState(id) == 1;
    const bool owned = data->GetWeaponObtainState(id) == 1;
    // Each call without a ready video adds one frame, up to 600 (10 s at 60 fps); after that the
    // code falls through to the close button.
    if (unlocked && !owned && videoWait_ < kVideoWaitFrames) {
        if (auto tap = BotWindow::ReadyTap(scene, shop->RVBtn.Get(), window)) {
            videoWait_ = kVideoWaitFrames;  // one try per shop
            return {Action::Kind::Tap, *tap};
        }
        ++videoWait_;
        return {Action::Kind::Wait, {}};
    }
    const Table::WepShopCfg* row = data->GetWeaponInfo(id);
    if (!unlocked && row && data->Gold() >= row->assign_price)
        if (auto tap = BotWindow::ReadyTap(scene, shop->UnLockBtn.Get(), window)) {
            // The weapon just unlocked can now be had by video, so its wait starts from zero.
            videoWait_ = 0;
            return {Action::Kind::Tap, *tap};
        }
    return TapOr(BotWindow::ReadyTap(scene, shop->closeBtn.Get(), window), Action::Kind::Wait);
}

BotEconomy::Action BotEconomy::Upgrades(engine::Scene& scene) {
    Upgrade* panel = scene.FindObjectOfType<Upgrade>();
    if (!panel) return {};
    const engine::Transform* window = &panel->transform();
    using Skill = Upgrade::Skill;
    if (panel->tutorialOn()) {
        // The mask lets nothing else through until the fire rate is bought.
        return TapOr(BotWindow::ReadyTap(scene, panel->ButtonOf(Skill::Speed), window),
                     Action::Kind::Wait);
    }
    // Tested after the tutorial, whose purchases do not use up the run's one upgrade.
    if (bought_) return {};
    DataManager* data = DataManager::Instance();
    const int gold = data ? data->Gold() : 0;
    std::optional<Skill> cheapest;
    int best = std::numeric_limits<int>::max();
    for (Skill s : {Skill::Speed, Skill::Power, Skill::Offline}) {
        const std::optional<int> price = panel->NextPrice(s);
        // The strict comparison keeps the earlier skill on a tie: with 250 gold and prices 300,
        // 200 and 200, Speed is too dear and Power wins over Offline.
        if (price && *price <= gold && *price < best) {
            best = *price;
            cheapest = s;
        }
    }
    if (!cheapest) return {};
    auto tap = BotWindow::ReadyTap(scene, panel->ButtonOf(*cheapest), window);
    // bought_ stays false here, so the next call chooses again.
    if (!tap) return {Action::Kind::Wait, {}};
    bought_ = true;
    return {Action::Kind::Tap, *tap};
}
