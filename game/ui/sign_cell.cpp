/*
 * Switches the parts of one sign-in day cell, looking each child up by name at every call, so only
 * the cell's handle is kept. For a signed cell the reward type has to be set before
 * SetIsSign(true), which hides the picture that SetRewardType shows.
 */
#include "game/ui/sign_cell.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/pop_helper.h"
#include "game/ui/ui_helpers.h"

using namespace UiHelpers;

SignCell::SignCell(engine::SceneObject* cell, bool special) : cell_(cell), special_(special) {}

engine::SceneObject* SignCell::Get(const char* name) const {
    return Child(cell_.Get(), name);
}

void SignCell::SetRewardType(int type, const std::string& iconPath) {
    if (type == 1) {
        Show(Get("ImageGold"), true);
        Show(Get("ImageIcon"), false);
    } else {
        Show(Get("ImageGold"), false);
        engine::SceneObject* icon = Get("ImageIcon");
        Show(icon, true);
        if (auto* img = icon ? icon->GetComponent<engine::ui::Image>() : nullptr)
            img->SetSprite(PopHelper::GetWeaponByPath(iconPath));
    }
    if (special_) SetSpecialShow();
}

// LabelCount sits inside ImageGold, so the number goes out of sight with it when the reward is not
// gold.
void SignCell::SetRewardCount(int count) {
    SetText(TextOf(Get("ImageGold"), "LabelCount"), std::to_string(count));
}

void SignCell::SetDay(int day) {
    SetText(TextOf(cell_.Get(), "LabelDay"), "Day" + std::to_string(day));
}

// Signing hides both reward pictures; the unsigned branch leaves them alone, so the one
// SetRewardType chose stays.
void SignCell::SetIsSign(bool signedIn) {
    if (signedIn) {
        Show(Get("ImageBg2"), true);
        Show(Get("ImageOk"), true);
        Show(Get("ImageGold"), false);
        Show(Get("ImageIcon"), false);
        if (special_) SetSpecialShow();
        Show(Get("lightIcon"), false);
    } else {
        Show(Get("ImageBg1"), true);
        Show(Get("ImageBg2"), false);
        Show(Get("ImageOk"), false);
    }
}

void SignCell::SetSpecialShow() {
    Show(Get("ImageSpecial"), false);
    Show(Get("LabelDesc"), false);
}
