#pragma once
// The rewarded-video placement names; the advert back-end reports and caps videos by them.
#include <string>

struct PlacementName {
    static inline const std::string Level_Win = "End_Level_Winnings";
    static inline const std::string Level_Revive = "Level_Revive";
    static inline const std::string Upgrade_Coin = "Upgrade_Coin";
    static inline const std::string Upgrade_Speed = "Upgrade_Speed";
    static inline const std::string Upgrade_Power = "Upgrade_Power";
    static inline const std::string Shop_Gun = "Shop_Gun";
    static inline const std::string SignIn_Offline = "SignIn_Offline";
    static inline const std::string Superweapon = "Superweapon";
};
