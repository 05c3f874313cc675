/*
 * Names the states of a game and gives each as fixed text, with any unlisted value read as "None".
 */
#pragma once

enum class GameState : int { None = 0, Ready = 1, Gaming = 2, End = 3 };

inline const char* ToString(GameState s) {
    switch (s) {
        case GameState::None:
            return "None";
        case GameState::Ready:
            return "Ready";
        case GameState::Gaming:
            return "Gaming";
        case GameState::End:
            return "End";
    }
    return "None";
}
