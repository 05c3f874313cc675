/*
 * Turns an event value into text by using it as an index into a constant table. A value with no
 * entry is written as a decimal number instead.
 */
#include "game/base/ct_event_type.h"

#include <array>
#include <cstdio>

const char* ToString(CTEventType type) {
    // The position is the event's value, from SHOW_WINDOW at 0 to GATLING_BULLET_NUMBER at 25, so
    // the order must follow the enumeration. A new event needs its name at the matching index and
    // a larger array size; raising the size without adding a name would leave a null pointer at
    // the end, which Emit would then append to a std::string.
    static constexpr std::array<const char*, 26> kNames = {"SHOW_WINDOW",
                                                           "REMOVE_WINDOW",
                                                           "REMOVE_ALL_WINDOW",
                                                           "START_GAME",
                                                           "SETUP",
                                                           "CHANGE_GOLD",
                                                           "CHANGE_HUNGER",
                                                           "CHANGE_BODYFORCE",
                                                           "GAME_OVER",
                                                           "PLAYER_RANKING",
                                                           "PLAYER_NAME",
                                                           "ANIMATOR_IK",
                                                           "DRAW_PENCIL",
                                                           "OPEN_COUNT_DOWN",
                                                           "STOP_COUNT_DOWN",
                                                           "HINT_NUMBER",
                                                           "PRESS_SCREEN_MOVE",
                                                           "PRESS_OR_RELEASE_SCREEN",
                                                           "SHOW_OR_HIDE",
                                                           "CHANGE_WEAPON",
                                                           "SKILL_UPDATA",
                                                           "HIDE_LEVEL",
                                                           "BOSS_WARN_SHOW",
                                                           "SETUP_CLOSE",
                                                           "PLAYRE_RESURRECT",
                                                           "GATLING_BULLET_NUMBER"};
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(kNames.size())) {
        // Each thread reuses one buffer, so this text lasts only until the next unknown value on
        // the same thread; copy it to keep it. Sixteen bytes are enough for a 32-bit int, whose
        // longest form, "-2147483648", takes 11 characters and a terminator.
        static thread_local char buffer[16];
        snprintf(buffer, sizeof buffer, "%d", i);
        return buffer;
    }
    return kNames[static_cast<size_t>(i)];
}
