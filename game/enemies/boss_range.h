#pragma once
// The boss table writes its numbers as text ranges: one number "a", or two joined by '|' as
// "a|b". An int range draws a to b inclusive; a float range draws a to b + 1 (one more than b),
// as the table was tuned that way. Text that is no number reads as 0 with one log line.
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace BossRange {

// The '|'-separated integers of a field ("3" -> {3}, "2|5" -> {2, 5}); `field` names it in the
// log line when a part is no number (that part reads as 0).
std::vector<int> Ints(const std::string& text, const char* field = "range");

// One draw from a list of one or two integers (more than two: the first two count); 0 for none.
int Draw(const std::vector<int>& range, engine::Random& random);
int DrawInt(const std::string& text, engine::Random& random, const char* field = "range");
float DrawFloat(const std::string& text, engine::Random& random, const char* field = "range");

}  // namespace BossRange
