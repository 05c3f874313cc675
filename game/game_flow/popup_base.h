#pragma once
// Base of pop-up windows: the opening bounce of the "BackGround" panel, and the close that
// asks the window manager to remove the window. The close button is wired in the template
// (`closeButton`); windows that derive from this override OnClose to do more.
#include "engine/input/event_stream.h"
#include "engine/ui/button.h"
#include "game/base/base_behaviour.h"

class PopupBase : public BaseBehaviour {
    ENGINE_COMPONENT(PopupBase)
public:
    bool isPopUpEffect = true;
    engine::Handle<engine::ui::Button> closeButton;

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("isPopUpEffect", isPopUpEffect);
        v.Field("closeButton", closeButton);
    }
    void Start() override;

    // Scales "BackGround" from 0 with a bounce to 1 (0.5 s), then activates the window.
    void PopUpEffect();
    // Plays "buttonClick" and emits REMOVE_WINDOW with this window.
    virtual void OnClose();

private:
    engine::Subscription closeClick_;
};
