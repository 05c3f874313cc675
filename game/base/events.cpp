/*
 * Converts between typed event structs and the bus's untyped argument lists. Each Emit overload
 * packs its fields in a fixed order and passes them to Send, which drops the event when there is
 * no bus. The matching reader fetches them by position and type, so both sides of an event must
 * change together.
 */
#include "game/base/events.h"

#include <string_view>

#include "game/base/event_manager.h"

namespace Events {
namespace {

void Send(CTEventType type, const EventArgs& args) {
    if (EventManager* bus = EventManager::Instance()) bus->Emit(type, args);
}

// The pointer form of any_cast gives null on a mismatch instead of throwing, so a short list and a
// wrong type look the same to the readers. The type must match exactly: a stored long is not read
// as an int.
template <class T>
const T* Arg(const EventArgs& args, size_t i) {
    return i < args.size() ? std::any_cast<T>(&args[i]) : nullptr;
}

}  // namespace

void Emit(const HintNumber& e) {
    Send(CTEventType::HINT_NUMBER, {e.where, e.amount});
}

std::optional<HintNumber> ReadHintNumber(const EventArgs& args) {
    const int* amount = Arg<int>(args, 1);
    if (!amount) return std::nullopt;
    HintNumber e;
    e.amount = *amount;
    if (const auto* where = Arg<engine::Vec3>(args, 0)) e.where = *where;
    return e;
}

void Emit(const ShowWindow& e) {
    Send(CTEventType::SHOW_WINDOW, {e.name});
}

std::optional<ShowWindow> ReadShowWindow(const EventArgs& args) {
    if (const auto* s = Arg<std::string>(args, 0)) return ShowWindow{*s};
    // A string literal placed in the list is stored as const char*, not std::string. The second
    // test rejects a null pointer before a string is built from it.
    if (const auto* c = Arg<const char*>(args, 0); c && *c) return ShowWindow{*c};
    if (const auto* v = Arg<std::string_view>(args, 0)) return ShowWindow{std::string(*v)};
    return std::nullopt;
}

void Emit(const RemoveWindow& e) {
    Send(CTEventType::REMOVE_WINDOW, {e.window});
}

std::optional<RemoveWindow> ReadRemoveWindow(const EventArgs& args) {
    // A null pointer of the right type still counts as present, so callers must check the window
    // itself.
    if (const auto* p = Arg<engine::SceneObject*>(args, 0)) return RemoveWindow{*p};
    if (const auto* h = Arg<engine::Handle<engine::SceneObject>>(args, 0))
        return RemoveWindow{h->Get()};
    return std::nullopt;
}

void Emit(const ShowOrHide& e) {
    Send(CTEventType::SHOW_OR_HIDE, {e.shown});
}

std::optional<ShowOrHide> ReadShowOrHide(const EventArgs& args) {
    if (const auto* b = Arg<bool>(args, 0)) return ShowOrHide{*b};
    return std::nullopt;
}

void Emit(const ChangeWeapon& e) {
    Send(CTEventType::CHANGE_WEAPON, {e.weaponId});
}

std::optional<ChangeWeapon> ReadChangeWeapon(const EventArgs& args) {
    if (const auto* id = Arg<int>(args, 0)) return ChangeWeapon{*id};
    return std::nullopt;
}

// Accepts any type unchecked; the compile-time test for argument-free events is in Signal.
void EmitBare(CTEventType type) {
    Send(type, {});
}

}  // namespace Events
