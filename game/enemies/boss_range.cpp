/*
 * Turns the boss table's text into numbers and random draws. Text is split at the bars, each part
 * is parsed on its own, and the first one or two values become the result or the bounds of a draw.
 * A bad part becomes 0 without spoiling its neighbours.
 */
#include "game/enemies/boss_range.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace BossRange {
namespace {

// Empty pieces are kept, so the result has at least one part: "2|" gives "2" and "", and the
// second then reads as 0.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        parts.push_back(
            text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

// strtod rather than from_chars: the browser build's library has no float from_chars.
template <class T>
T Parse(const std::string& part, const std::string& text, const char* field) {
    const char* begin = part.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    // strtod skips leading blanks itself; spaces after the number are skipped here, so "3 |5"
    // still reads as 3 and 5.
    while (end && *end == ' ')
        ++end;
    // The number must fill the part: "3x" is refused, and so is a value for which strtod sets
    // errno.
    const bool whole = end != begin && end && *end == '\0' && errno == 0;
    // For int, "3.0" passes and "2.5" does not; the limits keep the final cast within what an int
    // can hold.
    const bool integral = !std::is_integral_v<T> ||
                          (value == std::floor(value) && value >= INT_MIN && value <= INT_MAX);
    if (!whole || !integral || !std::isfinite(value)) {
        engine::Log(std::string("BossCfg.json: field ") + field + " \"" + text +
                    "\" is not a number range; reading 0");
        return T{};
    }
    return static_cast<T>(value);
}

}  // namespace

// An empty field gives an empty list without a log line, and Draw turns that into 0.
std::vector<int> Ints(const std::string& text, const char* field) {
    std::vector<int> out;
    if (text.empty()) return out;
    for (const std::string& part : Split(text))
        out.push_back(Parse<int>(part, text, field));
    return out;
}

int Draw(const std::vector<int>& range, engine::Random& random) {
    if (range.empty()) return 0;
    if (range.size() == 1) return range[0];
    // Reversed bounds are swapped, so "5|2" also draws from 2 to 5.
    const int a = range[0], b = range[1];
    return a <= b ? random.RangeInclusive(a, b) : random.RangeInclusive(b, a);
}

int DrawInt(const std::string& text, engine::Random& random, const char* field) {
    return Draw(Ints(text, field), random);
}

float DrawFloat(const std::string& text, engine::Random& random, const char* field) {
    if (text.empty()) return 0;
    const std::vector<std::string> parts = Split(text);
    const float a = Parse<float>(parts[0], text, field);
    if (parts.size() == 1) return a;
    // The 1 is added before the bounds are ordered: "1|2" draws between 1 and 3, "5|2" between 3
    // and 5. A single number is returned as it is.
    const float b = Parse<float>(parts[1], text, field) + 1;
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    return random.Range(lo, hi);
}

}  // namespace BossRange
