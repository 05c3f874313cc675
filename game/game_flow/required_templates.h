#pragma once
// The templates a run cannot do without, checked once at start-up so that a broken one stops
// the program (exit 3) instead of leaving a run that can never end: the player, the win
// window (without it wins are shown but never paid or saved), and the hand model and nail of
// every weapon in the shop tables. Every other template is optional: a broken one is logged
// and its object skipped.
#include <string>
#include <vector>

// One message per required template that is missing, malformed, includes itself, nests too
// deep, or lacks the component the game looks for; empty when all are sound. Reads the shop
// tables, so run it after the table check.
std::vector<std::string> CheckRequiredTemplates();
