#pragma once
// Values quoted in messages: a table field or a command-line value can be any size, and a log
// line must stay one short line whatever it holds.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Characters kept by Abbreviate unless a caller asks for another length.
inline constexpr size_t kMessageValueLength = 80;

// `text` cut to about `max` bytes with "..." and the full length appended when it was longer;
// line breaks and other control bytes written as \n or \xNN so the message stays on one line.
// Never splits a UTF-8 sequence.
std::string Abbreviate(std::string_view text, size_t max = kMessageValueLength);

}  // namespace engine
