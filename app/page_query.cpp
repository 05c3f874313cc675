#include "app/page_query.h"

#include <array>

namespace {

// The options a page may set; the rest (data folder, headless runs, screenshots) belong to
// the program's own environment.
constexpr std::array<std::string_view, 4> kPageOptions = {"level", "ab", "seed", "fixed-step"};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte; a broken escape is an error.
bool Decode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size()) return false;
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

}  // namespace

PageQuery PageQueryToArguments(std::string_view query) {
    PageQuery result;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first '=' splits: the value of ab holds one of its own.
        const size_t eq = pair.find('=');
        std::string key, value;
        if (!Decode(pair.substr(0, eq), key) ||
            (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), value))) {
            result.error = "bad escape in the page address near '" + std::string(pair) + "'";
            return result;
        }
        bool known = false;
        for (std::string_view option : kPageOptions)
            known = known || key == option;
        if (!known) {
            result.error = "unknown page option '" + key + "'";
            return result;
        }
        result.arguments.push_back("--" + key);
        if (key == "fixed-step") {  // a switch: "?fixed-step" or "?fixed-step=1"
            if (!value.empty() && value != "1") {
                result.error = "fixed-step takes no value but 1, got '" + value + "'";
                return result;
            }
            continue;
        }
        result.arguments.push_back(value);
    }
    return result;
}
