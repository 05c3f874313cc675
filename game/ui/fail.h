#pragma once
// The window shown when the player dies ("GUI/fail_ui"): a resurrection for a rewarded video,
// and 2 s later a decline button that restarts the same level. Every earned resurrection is
// counted for the level; there is no limit per run.
#include "engine/input/event_stream.h"
#include "game/base/base_behaviour.h"

class Fail : public BaseBehaviour {
    ENGINE_COMPONENT(Fail)
public:
    engine::Handle<engine::SceneObject> NoThankBtn;
    engine::Handle<engine::SceneObject> resurrectBtn;
    engine::Handle<engine::SceneObject> flagImage;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PopIn(engine::SceneObject* button);
    void OnNoThank();
    void OnResurrect();

    bool done_ = false;
    engine::Subscription noThankClick_, resurrectClick_;
};
