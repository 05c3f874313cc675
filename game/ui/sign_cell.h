#pragma once
// One day of the sign-in panel: its backgrounds, reward picture or gold amount, tick and day
// label (children "ImageBg1", "ImageBg2", "ImageIcon", "ImageGold" with "LabelCount",
// "ImageOk", "LabelDay"; day 7 also "ImageSpecial" and "LabelDesc").
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

class SignCell {
public:
    SignCell(engine::SceneObject* cell, bool special);
    void SetRewardType(int type, const std::string& iconPath);
    void SetRewardCount(int count);
    void SetDay(int day);
    void SetIsSign(bool signedIn);
    void SetSpecialShow();
    engine::SceneObject* cell() const { return cell_.Get(); }

private:
    engine::SceneObject* Get(const char* name) const;
    engine::Handle<engine::SceneObject> cell_;
    bool special_;
};
