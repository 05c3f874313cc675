#pragma once
// One cell of the weapon shop's list, bound to a weapon: its picture, the cover of a weapon
// not owned (a padlock while locked, a video badge once unlocked) and the selection frame.
#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"

class ShopItem : public BaseBehaviour {
    ENGINE_COMPONENT(ShopItem)
public:
    int ID = 0;
    engine::Handle<engine::SceneObject> ImageSelect;
    engine::Handle<engine::SceneObject> ImageIcon;
    engine::Handle<engine::SceneObject> ImageMask;
    engine::Handle<engine::SceneObject> ImageLock;
    engine::Handle<engine::SceneObject> ImageBg;
    engine::Subscription click;

    void Awake() override;
    // Picture and cover for the weapon's current unlock and obtain states.
    void Refresh(const std::string& picture, bool unlocked, bool obtained);
    void SetSelected(bool on);
};
