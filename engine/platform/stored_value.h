#pragma once
// A value as read back from a store file. Sets only ever write ints and strings, but a file
// edited by hand or by another program may hold any type SQLite has; the store keeps the type
// so a get of the wrong kind can say so and fall back to its default.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

struct StoredValue {
    enum class Type : uint8_t { kInt, kText, kReal, kBlob };
    Type type = Type::kInt;
    int64_t number = 0;  // kInt
    std::string text;    // kText
};

// Lets maps keyed by std::string be searched with a string_view without a copy.
struct StoreKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
        return std::hash<std::string_view>{}(key);
    }
};

using StoredValues = std::unordered_map<std::string, StoredValue, StoreKeyHash, std::equal_to<>>;

}  // namespace engine
