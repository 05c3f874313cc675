#pragma once
// The default controllers: soldiers, the two boss kinds and the hand weapons.
#include <string>
#include <utility>
#include <vector>

namespace clips {

// (file name without ".json", file text)
std::vector<std::pair<std::string, std::string>> Controllers();

}  // namespace clips
