/*
 * Collects the nails under a trap, holds them disabled, and launches them one by one through
 * delayed routines when the trap goes off. Each kind fills bulletAll, NailTrap::Start shuffles it,
 * and all but OrganBall then cut it down to outBullets with KeepFirst. Organ calls Open once per
 * trap; from there the shots pass through LaunchOne, directly for OrganArrow and by way of
 * FireSpread for the others. Collecting must come before shuffling, and shuffling before
 * KeepFirst.
 */
#include "game/traps/nail_trap.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/base/behaviour_extensions.h"
#include "game/data/util.h"
#include "game/traps/ready_nails.h"

using engine::Component;
using engine::Handle;

void NailTrap::Reflect(engine::FieldVisitor& v) {
    Organ::Reflect(v);
    v.Field("ArrowSpeed", ArrowSpeed);
    v.Field("ArrowsNumber", ArrowsNumber);
    v.Field("arrowHurt", arrowHurt);
}

void NailTrap::Awake() {
    Organ::Awake();
    // Held ready: nothing flies before the trap goes off.
    for (Component* nail : ReadyNails::Below(sceneObject(), true))
        nail->SetEnabled(false);
}

void NailTrap::Start() {
    bulletAll = Util::ListRandom(bulletAll);
}

void NailTrap::CollectAll() {
    bulletAll.clear();
    for (Component* nail : ReadyNails::Below(sceneObject(), false))
        bulletAll.emplace_back(nail);
}

void NailTrap::KeepFirst() {
    outBullets.clear();
    for (const auto& h : bulletAll)
        if (Component* nail = h.Get()) nail->sceneObject().SetActive(false);
    // ArrowsNumber is a float compared with the index, so 2.5 keeps indices 0, 1 and 2, three
    // nails. A number above the list's size keeps them all, and zero or less keeps none. An entry
    // whose nail has gone still uses up its index.
    for (size_t i = 0; i < bulletAll.size() && static_cast<float>(i) < ArrowsNumber; ++i) {
        if (Component* nail = bulletAll[i].Get()) {
            nail->sceneObject().SetActive(true);
            outBullets.push_back(bulletAll[i]);
        }
    }
}

void NailTrap::LaunchOne(const Handle<Component>& h, bool detach) {
    Component* nail = h.Get();
    // The nail may have been destroyed during its delay, which is why the routines carry a handle
    // and not a pointer.
    if (!nail) return;
    engine::SceneObject& obj = nail->sceneObject();
    PlaySound(obj, "Audios/organArrow");
    if (detach) obj.transform().SetParent(nullptr, true);
    ReadyNails::Launch(*nail, obj.transform().forward().Normalized() * ArrowSpeed);
}

void NailTrap::FireSpread(const std::vector<Handle<Component>>& list, float spread, bool detach) {
    const float n = static_cast<float>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Handle<Component> h = list[i];
        if (Component* nail = h.Get()) ReadyNails::SetHurt(*nail, arrowHurt);
        // The first nail leaves with no delay and the last just short of `spread`: 30 nails over 1
        // s leave 1/30 s apart, the last at about 0.97 s. An empty list never reaches this
        // division.
        const float delay = static_cast<float>(i) * spread / n;
        routines.push_back(
            BehaviourExtensions::Delay(this, delay, [this, h, detach] { LaunchOne(h, detach); }));
    }
}

// OrganArrow: the nails are the direct children of "Arrows"; each leaves after its own random
// wait and stays where it is in the hierarchy.

void OrganArrow::Awake() {
    NailTrap::Awake();
    Arrows = TransformExtensions::GetChildByName(&transform(), "Arrows");
}

void OrganArrow::Start() {
    bulletAll.clear();
    if (Arrows)
        for (engine::Transform* child : Arrows->children())
            if (Component* nail = ReadyNails::Find(child->sceneObject()))
                bulletAll.emplace_back(nail);
    // The base Start shuffles, so the list has to be filled above it, and KeepFirst has to follow
    // it, or the same nails would be kept in every game.
    NailTrap::Start();
    KeepFirst();
}

void OrganArrow::Open() {
    PlayTriggerSwitchAnim(0.05f);
    for (const auto& h : outBullets) {
        if (Component* nail = h.Get()) ReadyNails::SetHurt(*nail, arrowHurt);
        // Each wait is drawn independently, so the nails leave in no fixed order and two may go
        // almost together.
        const float delay = engine::GlobalRandom().Range(0.0f, 1.0f);
        routines.push_back(
            BehaviourExtensions::Delay(this, delay, [this, h] { LaunchOne(h, false); }));
    }
}

// OrganGround and OrganSky: every nail under the trap, the kept ones leaving within a second.

void OrganGround::Awake() {
    NailTrap::Awake();
    CollectAll();
}

void OrganGround::Start() {
    NailTrap::Start();
    KeepFirst();
}

void OrganGround::Open() {
    PlayTriggerSwitchAnim(0.05f);
    Fire();
}

void OrganGround::Fire() {
    FireSpread(outBullets, 1.0f, true);
}

// OrganBall: opens first (its animator's "open", ending in the event "open_completed"), then
// fires every nail within a tenth of a second.

void OrganBall::Reflect(engine::FieldVisitor& v) {
    NailTrap::Reflect(v);
    v.Field("openTime", openTime);
}

void OrganBall::Awake() {
    NailTrap::Awake();
    // KeepFirst is not called for this kind, so ArrowsNumber does not limit it and every collected
    // nail is fired.
    CollectAll();
    for (engine::Animator* a : sceneObject().GetComponentsInChildren<engine::Animator>(true)) {
        animator = a;
        break;
    }
}

bool OrganBall::OnMessage(std::string_view name, std::string_view argument) {
    if (name == "OnAnimationEventListener") {
        OnAnimationEventListener(argument);
        return true;
    }
    // Other messages go on to the base class, which is where "OpenOrgan" is answered.
    return NailTrap::OnMessage(name, argument);
}

void OrganBall::OnAnimationEventListener(std::string_view eventName) {
    // The animation event counts only after the trap was set off; one from an animation played
    // earlier is ignored.
    if (eventName == "open_completed" && isTriggered) Fire();
}

void OrganBall::Open() {
    PlayTriggerSwitchAnim(0.05f);
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger("open");
        return;
    }
    routines.push_back(BehaviourExtensions::Delay(this, openTime, [this] { Fire(); }));
}

void OrganBall::Fire() {
    // The event can arrive again if the animation replays, so the volley is limited to one here.
    if (fired_) return;
    fired_ = true;
    FireSpread(bulletAll, 0.1f, true);
}
