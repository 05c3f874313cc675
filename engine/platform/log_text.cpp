/*
 * Builds log-ready text byte by byte, escaping what would break a quoted line.
 */
#include "engine/platform/log_text.h"

namespace engine {

std::string LogText(std::string_view text, std::size_t max) {
    std::string out;
    // The limit counts input bytes, so escapes can make the result longer than max.
    for (std::size_t i = 0; i < text.size() && i < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            constexpr const char* kHex = "0123456789abcdef";
            out += "\\x";
            // One hex digit per half byte: a newline, 0x0a, becomes \x0a.
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > max) out += "...";
    return out;
}

std::string LogQuoted(const std::filesystem::path& file) {
    return "\"" + LogText(file.string(), 240) + "\"";
}

}  // namespace engine
