#pragma once
// One typed helper per bus event to emit it and one to read it, so a wrong argument is a
// compile error at the sender and a plain "absent" at the reader, never a bad cast. The bus
// keeps its untyped argument list; the comment on each event gives what travels in it.
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "game/base/call_back.h"
#include "game/base/ct_event_type.h"

namespace Events {

// HINT_NUMBER {Vec3 where, int amount}: gold paid at a point, shown as a floating hint.
struct HintNumber {
    engine::Vec3 where;
    int amount = 0;
};
void Emit(const HintNumber& e);
// Absent without an int amount; `where` stays zero when not a Vec3.
std::optional<HintNumber> ReadHintNumber(const EventArgs& args);

// SHOW_WINDOW {std::string name}: opens the named window.
struct ShowWindow {
    std::string name;
};
void Emit(const ShowWindow& e);
// Also takes the name as const char* or string_view; absent when empty or of another type.
std::optional<ShowWindow> ReadShowWindow(const EventArgs& args);

// REMOVE_WINDOW {SceneObject* window}: closes that window.
struct RemoveWindow {
    engine::SceneObject* window = nullptr;
};
void Emit(const RemoveWindow& e);
// Also takes a Handle<SceneObject>; absent for anything else.
std::optional<RemoveWindow> ReadRemoveWindow(const EventArgs& args);

// SHOW_OR_HIDE {bool shown}: shows or hides the in-game interface.
struct ShowOrHide {
    bool shown = false;
};
void Emit(const ShowOrHide& e);
std::optional<ShowOrHide> ReadShowOrHide(const EventArgs& args);

// CHANGE_WEAPON {int weaponId}: the weapon in the player's hand changes.
struct ChangeWeapon {
    int weaponId = 0;
};
void Emit(const ChangeWeapon& e);
std::optional<ChangeWeapon> ReadChangeWeapon(const EventArgs& args);

// The events that carry no arguments.
constexpr bool CarriesNothing(CTEventType type) {
    switch (type) {
        case CTEventType::HINT_NUMBER:
        case CTEventType::SHOW_WINDOW:
        case CTEventType::REMOVE_WINDOW:
        case CTEventType::SHOW_OR_HIDE:
        case CTEventType::CHANGE_WEAPON:
            return false;
        default:
            return true;
    }
}
void EmitBare(CTEventType type);
// Emits an event that carries no arguments; an event that does must use its own helper.
template <CTEventType E>
void Signal() {
    static_assert(CarriesNothing(E), "this event carries arguments: emit its struct");
    EmitBare(E);
}

}  // namespace Events
