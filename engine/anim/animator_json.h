#pragma once
// Small checked readers for the clip and controller files. Each keeps the first problem as
// "field.path: what is wrong", which the loader turns into its one log line.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::animjson {

using Json = nlohmann::json;

struct Error {
    std::string text;
    bool failed() const { return !text.empty(); }
    // Records the problem (the first one wins) and returns false, so readers can
    // `return err.Set(...)`.
    bool Set(const std::string& path, std::string_view problem);
};

std::string Field(const std::string& path, std::string_view key);
std::string Index(const std::string& path, size_t i);

// Null when `object` has no such member.
const Json* Member(const Json& object, std::string_view key);

// Each reader leaves `out` unchanged when the member is absent and not required, and
// reports a member of the wrong type or range.
bool ReadNumber(const Json& object, std::string_view key, const std::string& path, float& out,
                Error& err, bool required = false);
bool ReadNumberIn(const Json& object, std::string_view key, const std::string& path, float& out,
                  float min, float max, Error& err, bool required = false);
bool ReadInt(const Json& object, std::string_view key, const std::string& path, int& out,
             Error& err, bool required = false);
bool ReadBool(const Json& object, std::string_view key, const std::string& path, bool& out,
              Error& err, bool required = false);
bool ReadString(const Json& object, std::string_view key, const std::string& path, std::string& out,
                Error& err, bool required = false);
// A present member that must be an array (absent reads as empty when not required).
const Json* ReadArray(const Json& object, std::string_view key, const std::string& path, Error& err,
                      bool required = false);

// Reads a JSON number that must be finite.
bool FiniteNumber(const Json& value, float& out);

}  // namespace engine::animjson
