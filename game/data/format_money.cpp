/*
 * Turns an integer amount into text with a comma between groups of three digits.
 */
#include "game/data/format_money.h"

std::string FloatExtensions::FormatMoney(int n, int /*commaPos*/) {
    constexpr int kLimit = 2099999999;
    std::string digits = std::to_string(n);
    if (n < -kLimit || n > kLimit) return digits;

    const bool negative = n < 0;
    const size_t first = negative ? 1 : 0;
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    if (negative) out.push_back('-');
    const size_t count = digits.size() - first;
    for (size_t i = 0; i < count; ++i) {
        // The count of digits still to come decides, so groups align from the right: "-1234" has
        // four digits, and the comma falls before the second.
        if (i > 0 && (count - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[first + i]);
    }
    return out;
}

std::string BigNumber::ToString() const {
    return FloatExtensions::FormatMoney(number, 3);
}
