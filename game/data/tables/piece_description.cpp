/*
 * Parses the text of a generated level into pieces, a middle-piece range, enemy kinds and plating
 * ranges. The text is split at '|' into sections, and each section at ',' into names or counts.
 * Sections are checked from left to right and the first problem ends the parse with a message, so
 * nothing half read is returned.
 */
#include "game/data/tables/piece_description.h"

#include <charconv>

#include "engine/core/abbreviate.h"

namespace Table {
namespace {

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part, so the
// result always has an element 0.
std::vector<std::string> SplitFields(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find(separator, begin);
        // For the last part, end is npos and the length is far too large, which substr cuts to the
        // end of the text.
        parts.push_back(text.substr(begin, end - begin));
        if (end == std::string::npos) return parts;
        begin = end + 1;
    }
}

bool ParseCount(const std::string& text, int limit, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be consumed, so "3x" fails, and a number too big for int fails through
    // ec. On failure the output may already have been changed.
    return !text.empty() && ec == std::errc() && ptr == end && out >= 0 && out <= limit;
}

// "min" (when `single` is allowed) or "min,max" with 0 <= min <= max <= limit.
bool ParseRange(const std::string& text, bool single, int limit, int& min, int& max) {
    const auto parts = SplitFields(text, ',');
    if (parts.size() == 1 && single) {
        if (!ParseCount(parts[0], limit, min)) return false;
        // A lone count is a range of one value: "4" gives 4 to 4.
        max = min;
        return true;
    }
    return parts.size() == 2 && ParseCount(parts[0], limit, min) &&
           ParseCount(parts[1], limit, max) && min <= max;
}

bool ReadNames(const std::string& text, std::vector<std::string>& out) {
    // An empty part is not a plain name, so a stray comma as in "a,,b" or "a," rejects the whole
    // list.
    out = SplitFields(text, ',');
    for (const std::string& name : out) {
        if (!IsPlainAssetName(name)) return false;
    }
    return true;
}

}  // namespace

bool IsPlainAssetName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<PieceDescription> ParsePieceDescription(const std::string& text, std::string& error) {
    auto fail = [&](const std::string& what) -> std::optional<PieceDescription> {
        error = what + " in \"" + engine::Abbreviate(text) + "\"";
        return std::nullopt;
    };
    if (text.empty()) return fail("no pieces: the description is empty");
    const auto sections = SplitFields(text, '|');
    PieceDescription d;
    if (!ReadNames(sections[0], d.pieces)) {
        return fail("section 0 must list piece names (letters, digits, '_', '-') separated by ','");
    }
    // A lone section is a plain list, where even one piece is enough; the start and end rule below
    // applies only with more sections.
    if (sections.size() == 1) return d;

    const std::string limit = std::to_string(kMaxMiddlePieces);
    if (d.pieces.size() < 2) return fail("section 0 needs a start and an end piece");
    // Three or four sections are refused instead of ignored, so enemy kinds cannot be given
    // without both plating ranges.
    if (sections.size() != 2 && sections.size() != 5) {
        return fail(std::to_string(sections.size()) +
                    " sections: give 1, 2 or 5 (enemy kinds, iron and armour go together)");
    }
    d.drawsMiddle = true;
    if (!ParseRange(sections[1], true, kMaxMiddlePieces, d.middleMin, d.middleMax)) {
        return fail("section 1 must be a middle-piece count \"min\" or \"min,max\" from 0 to " +
                    limit);
    }
    // The first and last names are the start and end, leaving size minus 2 for the middle. "a,b|0"
    // passes, but "a,b|0,2" fails because up to two pieces could be drawn from nothing.
    if (d.middleMax > 0 && d.pieces.size() < 3)
        return fail("section 1 asks for middle pieces but section 0 names none between");
    if (sections.size() == 2) return d;

    if (!ReadNames(sections[2], d.enemyKinds))
        return fail("section 2 must list enemy kinds separated by ','");
    const std::string plating = std::to_string(kMaxPlatingCount);
    // A single number is not accepted here: "2" fails, while "2,2" fixes the count at two.
    if (!ParseRange(sections[3], false, kMaxPlatingCount, d.ironMin, d.ironMax))
        return fail("section 3 must be an iron range \"min,max\" from 0 to " + plating);
    if (!ParseRange(sections[4], false, kMaxPlatingCount, d.armorMin, d.armorMax))
        return fail("section 4 must be an armour range \"min,max\" from 0 to " + plating);
    return d;
}

}  // namespace Table
