/*
 * Picks how many bytes to keep, escapes the control bytes among them, and appends the original
 * size if anything was cut. The limit counts input bytes, so escapes and the suffix can make the
 * result longer than max.
 */
#include "engine/core/abbreviate.h"

#include <cstdio>

namespace engine {

std::string Abbreviate(std::string_view text, size_t max) {
    size_t keep = text.size();
    if (keep > max) {
        // With max 4 and a three-byte character at bytes 3 to 5, text[4] is a continuation byte,
        // so keep drops to 3.
        keep = max;
        // Back up to the start of a UTF-8 sequence.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
            --keep;
    }
    std::string out;
    out.reserve(keep + 32);
    for (size_t i = 0; i < keep; ++i) {
        // Unsigned, because a negative char would pass the control-byte test and UTF-8 text would
        // be escaped.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine
