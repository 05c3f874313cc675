#pragma once
// The piece description of a generated level (`LevelCfg.level` when `isauto` is 1):
//   "start,mid,...,end|min[,max]|kind,...|ironMin,ironMax|armourMin,armourMax"
// Only the first section is required; the enemy sections take effect with all five.
//
// The level builder reads the text leniently; this is the strict reading the table check
// applies, so a description the builder would turn into nothing, or into an endless level,
// is rejected before the game starts.
#include <optional>
#include <string>
#include <vector>

namespace Table {

// At most this many middle pieces per level. The longest shipped level has five; each piece
// takes a frame to place and a few seconds to play, and a count in the millions would exhaust
// memory before the level appeared.
inline constexpr int kMaxMiddlePieces = 64;
// At most this many iron plates or armour pieces per enemy: iron covers 2 parts and armour 4,
// so larger counts add nothing but draws.
inline constexpr int kMaxPlatingCount = 8;

struct PieceDescription {
    std::vector<std::string> pieces;  // section 0: start, middle pool, end (or the plain list)
    bool drawsMiddle = false;         // two or more sections: the middle pieces are drawn
    int middleMin = 0;
    int middleMax = 0;
    std::vector<std::string> enemyKinds;  // empty unless all five sections are given
    int ironMin = 0;
    int ironMax = 0;
    int armorMin = 0;
    int armorMax = 0;
};

// The description, or nothing with the reason in `error` (naming the section).
std::optional<PieceDescription> ParsePieceDescription(const std::string& text, std::string& error);

// A name that can be part of a resource path: letters, digits, '_' and '-'.
bool IsPlainAssetName(const std::string& name);

}  // namespace Table
