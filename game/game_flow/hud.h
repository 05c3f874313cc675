#pragma once
// What the game controller and the panels below the interface need of the HUD: its
// re-initialisation at every level entry and the gatling button's pop-in. The HUD itself
// ("MainUI") lives with the screens and is added by its registered name.
#include "game/base/base_behaviour.h"

class Hud : public BaseBehaviour {
public:
    static constexpr const char* kComponent = "MainUI";
    virtual void Init() = 0;
    virtual void ShowGatlingBtn(float time) = 0;
};
