#pragma once
// The events of the game's bus. The integer values are fixed.

enum class CTEventType : int {
    SHOW_WINDOW = 0,
    REMOVE_WINDOW = 1,
    REMOVE_ALL_WINDOW = 2,
    START_GAME = 3,
    SETUP = 4,
    CHANGE_GOLD = 5,
    CHANGE_HUNGER = 6,
    CHANGE_BODYFORCE = 7,
    GAME_OVER = 8,
    PLAYER_RANKING = 9,
    PLAYER_NAME = 10,
    ANIMATOR_IK = 11,
    DRAW_PENCIL = 12,
    OPEN_COUNT_DOWN = 13,
    STOP_COUNT_DOWN = 14,
    HINT_NUMBER = 15,
    PRESS_SCREEN_MOVE = 16,
    PRESS_OR_RELEASE_SCREEN = 17,
    SHOW_OR_HIDE = 18,
    CHANGE_WEAPON = 19,
    SKILL_UPDATA = 20,
    HIDE_LEVEL = 21,
    BOSS_WARN_SHOW = 22,
    SETUP_CLOSE = 23,
    PLAYRE_RESURRECT = 24,
    GATLING_BULLET_NUMBER = 25,
};

// The enumerator's name, e.g. "START_GAME"; the number as text for a value outside the table.
const char* ToString(CTEventType type);
