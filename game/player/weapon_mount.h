#pragma once
// How each weapon sits in the hand and fires: one row per WeaponType, so the player's code
// branches on these properties, never on weapon numbers.
#include <array>

#include "game/data/weapon_type.h"

// How one pull of the trigger turns into nails.
enum class FirePattern {
    Single,    // one nail from the muzzle; the nail shown in the gun comes back after 0.2 s
    Straight,  // one nail from the muzzle, nothing shown to reload
    Spread,    // one nail from each child of "Bullets", aimed together
    Volley,    // the children of "Bullets" fire at random moments, one round each
};

struct WeaponMount {
    WeaponType type;
    FirePattern fire;
    // The hand model sits at the gun's origin and animates from its "Bow" child.
    bool bowRig;
    // Ammunition runs out; the weapon in the save comes back when it does.
    bool limitedAmmo;
    // The trigger draws first: the hand model's "shoot_finish" event looses the nail, and a
    // lifted finger stops the shooting only after a short wait.
    bool drawsFirst;
    // A barrel that spins up while firing and runs down after; each nail makes its own sound
    // instead of the gun's.
    bool spinningBarrel;
    // A pusher ("nu") inside the hand model plays the shot with the gun.
    bool pusher;
};

namespace WeaponMounts {
inline constexpr std::array<WeaponMount, 9> kTable = {{
    {WeaponType::OldStapleGun, FirePattern::Single, false, false, false, false, true},
    {WeaponType::BowArrow, FirePattern::Single, true, false, true, false, false},
    {WeaponType::StapleGun, FirePattern::Single, false, false, false, false, false},
    {WeaponType::CrossBow, FirePattern::Single, false, false, false, false, false},
    {WeaponType::FishGun, FirePattern::Single, false, false, false, false, false},
    {WeaponType::CrossBowGold, FirePattern::Spread, false, false, false, false, false},
    {WeaponType::LaserGun, FirePattern::Straight, false, false, false, false, false},
    {WeaponType::Spear, FirePattern::Single, false, false, false, false, false},
    {WeaponType::Gatling, FirePattern::Volley, false, true, false, true, false},
}};

constexpr bool EachTypeOnce() {
    for (size_t i = 0; i < kTable.size(); ++i)
        for (size_t j = i + 1; j < kTable.size(); ++j)
            if (kTable[i].type == kTable[j].type) return false;
    return true;
}
static_assert(EachTypeOnce(), "one row per weapon type");

// The row of a weapon; every WeaponType has one.
constexpr const WeaponMount& Of(WeaponType type) {
    for (const WeaponMount& m : kTable)
        if (m.type == type) return m;
    return kTable[0];
}
}  // namespace WeaponMounts
