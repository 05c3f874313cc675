#pragma once
// States of a character; the numbers are stored and compared as numbers (10 is not used).
enum class ActorState : int {
    None = 0,
    Running = 1,
    Idle = 2,
    JumpUp = 3,
    Gliding = 4,
    Dead = 5,
    Win = 6,
    Behit = 7,
    Attack = 8,
    Boarding = 9,
    DoubleHand_Hammer = 11,
    LeftRight_Hammer = 12,
    SingleHand_Hammer = 13,
    CastSpell = 14,
    MagicAttack = 15,
};
