#pragma once
// The weapon identifiers of the game; also table keys, save values and resource suffixes.
enum class WeaponType : int {
    OldStapleGun = 1,
    BowArrow = 2,
    StapleGun = 3,
    CrossBow = 4,
    FishGun = 5,
    CrossBowGold = 6,
    LaserGun = 7,
    Spear = 8,
    Gatling = 1000,
};
