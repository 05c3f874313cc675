#pragma once
// Gold amounts as text with thousands separators.
#include <string>

class FloatExtensions {
public:
    // n with "," between groups of three digits (1234567 -> "1,234,567", -1234 -> "-1,234").
    // Values beyond +-2,099,999,999 come back as plain digits. commaPos is accepted for the
    // callers' sake; groups are always three digits.
    static std::string FormatMoney(int n, int commaPos);
};

// An amount shown in the HUD and win screen; the game only uses units 0.
struct BigNumber {
    int number = 0;
    int uints = 0;
    int maxNumber = 1000;

    BigNumber() = default;
    BigNumber(int number_, int uints_, int maxNumber_)
        : number(number_), uints(uints_), maxNumber(maxNumber_) {}

    std::string ToString() const;
};
