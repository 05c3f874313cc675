#pragma once
// What every trap shares: the switch that is shot, the pointer marker "jiantou" over it, the
// outline highlight, and going off once. A nail on one of the trap's colliders on layer "Prop"
// tagged with the trap's class name sends "OpenOrgan" up from the collider; the trap answers
// it. A trap going off is published on the impact stream as a hit whose `by` and `target`
// both name the trap's object.
#include <string_view>

#include "engine/core/transform.h"
#include "game/base/base_behaviour.h"

class Organ : public BaseBehaviour {
public:
    bool isTriggered = false;
    engine::Transform* triggerSwitch = nullptr;
    engine::Transform* jiantou = nullptr;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    bool OnMessage(std::string_view name, std::string_view argument) override;

    bool IsTrigger() const { return isTriggered; }
    void SetIsTrigger(bool triggered) { isTriggered = triggered; }

    // Sets the trap off; a second call does nothing.
    void OpenOrgan();
    // The used look: marker hidden, switch raised by `rise` in 0.2 s and given the used
    // materials, highlight off.
    void PlayTriggerSwitchAnim(float rise);

protected:
    // What the kind of trap does when it goes off (the switch look is its own to play).
    virtual void Open() = 0;
    // Plays a clip from the effect of going off, when sound is on.
    void PlaySound(engine::SceneObject& on, const char* clip);

private:
    engine::Handle<engine::SceneObject> switchObj_;
    engine::Handle<engine::SceneObject> jiantouObj_;
};
