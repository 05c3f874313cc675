/*
 * Typed access to JSON members that records problems in an Error instead of throwing. The readers
 * look a member up with Member, check its type and range, and write `out` only on success, so
 * callers can preset defaults. Field and Index build the path that prefixes a message. Since Error
 * keeps the first problem, a caller may read on and test failed() later without losing the cause.
 */
#include "engine/anim/animator_json.h"

#include <cmath>

namespace engine::animjson {

// The false result also covers calls where the text was already set, so a later problem still
// stops the reader that met it. An empty path gives the bare problem, without ": ".
bool Error::Set(const std::string& path, std::string_view problem) {
    if (text.empty()) {
        text = path.empty() ? std::string(problem) : path + ": " + std::string(problem);
    }
    return false;
}

// Field("layers[0]", "entry") gives "layers[0].entry"; at the top level, where the path is empty,
// no dot is added.
std::string Field(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The result points into `object`, so it is valid only while that JSON value lives unchanged.
const Json* Member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool FiniteNumber(const Json& value, float& out) {
    if (!value.is_number()) return false;
    const double d = value.get<double>();
    // The limit lies well below the largest float, about 3.4e38, so the cast cannot overflow to
    // infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) return false;
    out = static_cast<float>(d);
    return true;
}

namespace {
// Absence is success for an optional member, and the caller's `out` keeps its default.
bool Missing(std::string_view key, const std::string& path, Error& err, bool required) {
    return required ? err.Set(Field(path, key), "missing") : true;
}
}  // namespace

bool ReadNumber(const Json& object, std::string_view key, const std::string& path, float& out,
                Error& err, bool required) {
    const Json* v = Member(object, key);
    if (!v) return Missing(key, path, err, required);
    float f = 0;
    if (!FiniteNumber(*v, f)) return err.Set(Field(path, key), "expected a finite number");
    out = f;
    return true;
}

bool ReadNumberIn(const Json& object, std::string_view key, const std::string& path, float& out,
                  float min, float max, Error& err, bool required) {
    // Starts from the caller's default, so an absent optional member has its default checked
    // against the range as well. Both bounds are inclusive: with 0..1, the value 1 passes and 1.5
    // is reported.
    float f = out;
    if (!ReadNumber(object, key, path, f, err, required)) return false;
    if (f < min || f > max) {
        return err.Set(Field(path, key), "value " + std::to_string(f) + " is outside " +
                                             std::to_string(min) + ".." + std::to_string(max));
    }
    out = f;
    return true;
}

bool ReadInt(const Json& object, std::string_view key, const std::string& path, int& out,
             Error& err, bool required) {
    const Json* v = Member(object, key);
    if (!v) return Missing(key, path, err, required);
    // A number written as 3.0 is parsed as floating point and is refused here.
    if (!v->is_number_integer()) return err.Set(Field(path, key), "expected an integer");
    const auto i = v->get<long long>();
    // The bounds of one billion either way fit a 32-bit int, so the cast below keeps the value.
    if (i < -1000000000LL || i > 1000000000LL) return err.Set(Field(path, key), "out of range");
    out = static_cast<int>(i);
    return true;
}

bool ReadBool(const Json& object, std::string_view key, const std::string& path, bool& out,
              Error& err, bool required) {
    const Json* v = Member(object, key);
    if (!v) return Missing(key, path, err, required);
    if (!v->is_boolean()) return err.Set(Field(path, key), "expected true or false");
    out = v->get<bool>();
    return true;
}

bool ReadString(const Json& object, std::string_view key, const std::string& path, std::string& out,
                Error& err, bool required) {
    const Json* v = Member(object, key);
    if (!v) return Missing(key, path, err, required);
    if (!v->is_string()) return err.Set(Field(path, key), "expected a string");
    out = v->get<std::string>();
    return true;
}

// Null has three causes: an absent optional member, an absent required one and a wrong type. The
// last two set `err`, so callers with an optional array must test failed() to notice a wrong type.
const Json* ReadArray(const Json& object, std::string_view key, const std::string& path, Error& err,
                      bool required) {
    const Json* v = Member(object, key);
    if (!v) {
        if (required) err.Set(Field(path, key), "missing");
        return nullptr;
    }
    if (!v->is_array()) {
        err.Set(Field(path, key), "expected an array");
        return nullptr;
    }
    return v;
}

}  // namespace engine::animjson
