/*
 * Checks and copies single fields of a JSON row into typed variables. The typed readers first go
 * through Find, which yields nothing once an error is recorded, and then check the value's type
 * before writing the output. That gate, together with the one in Require, is what keeps the first
 * error: Fail itself would overwrite it. Callers read all the fields and look at ok() or error()
 * afterwards.
 */
#include "game/data/tables/field_reader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/abbreviate.h"

namespace Table {
namespace {

// How a JSON value reads in an error message; long values are cut.
std::string Describe(const nlohmann::json& v) {
    if (v.is_number_float()) return "a fractional number (" + v.dump() + ")";
    // Covers unsigned integers too, as the library counts them as integers.
    if (v.is_number_integer()) return "an integer (" + v.dump() + ")";
    if (v.is_string()) return "a string (" + engine::Abbreviate(v.dump()) + ")";
    if (v.is_boolean())
        return std::string("a boolean (") + (v.get<bool>() ? "true" : "false") + ")";
    if (v.is_null()) return "null";
    if (v.is_array()) return "a list";
    return "an object";
}

// Reads a number into a float, or says why it cannot.
std::optional<std::string> ToFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return "expected a number, found " + Describe(v);
    const double d = v.get<double>();
    // The test comes before the cast because converting a double beyond float's range is
    // undefined; 1e39 is refused, as FLT_MAX is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
        return "number " + v.dump() + " is out of range";
    out = static_cast<float>(d);
    return std::nullopt;
}

}  // namespace

// Only a reference to the row is kept, so the JSON must outlive the reader.
FieldReader::FieldReader(const nlohmann::json& row, std::string where)
    : row_(row), where_(std::move(where)) {}

void FieldReader::Fail(const char* field, std::string_view what) {
    error_ = where_ + ", field \"" + field + "\": " + std::string(what);
}

void FieldReader::Require(bool holds, const char* field, std::string_view rule) {
    if (ok() && !holds) Fail(field, rule);
}

const nlohmann::json* FieldReader::Find(const char* field, bool required) {
    // A null result can mean an earlier error or an absent field; callers return in both cases
    // without telling them apart.
    if (!ok()) return nullptr;
    auto it = row_.find(field);
    if (it == row_.end()) {
        if (required) Fail(field, "missing");
        return nullptr;
    }
    return &*it;
}

void FieldReader::Int(const char* field, int& out) {
    const nlohmann::json* v = Find(field, true);
    if (!v) return;
    // A number written as 3.0 is stored as floating point and is refused here, even though its
    // value is whole.
    if (!v->is_number_integer()) return Fail(field, "expected an integer, found " + Describe(*v));
    // Unsigned values are compared as unsigned, because a huge one read as int64_t could wrap to a
    // negative number that seems to fit: 18446744073709551615 would become -1.
    const bool fits = v->is_number_unsigned()
                          ? v->get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                          : v->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                v->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return Fail(field, "integer " + v->dump() + " is out of range");
    out = static_cast<int>(v->get<int64_t>());
}

void FieldReader::Float(const char* field, float& out) {
    const nlohmann::json* v = Find(field, true);
    if (!v) return;
    // ToFloat writes only after its checks pass, so a failed read leaves the caller's default in
    // place. Whole numbers such as 5 are accepted.
    if (auto problem = ToFloat(*v, out)) Fail(field, *problem);
}

void FieldReader::String(const char* field, std::string& out) {
    const nlohmann::json* v = Find(field, true);
    if (!v) return;
    if (!v->is_string()) return Fail(field, "expected a string, found " + Describe(*v));
    out = v->get<std::string>();
}

void FieldReader::FloatArray(const char* field, std::optional<floatArray>& out) {
    // Cleared before anything can return, so an old list never survives an absent field or an
    // error.
    out.reset();
    const nlohmann::json* v = Find(field, false);
    if (!v || v->is_null()) return;
    if (!v->is_object()) {
        return Fail(field, "expected null or an object {\"item\": [...]}, found " + Describe(*v));
    }
    auto items = v->find("item");
    if (items == v->end()) return Fail(field, "missing member \"item\"");
    if (!items->is_array())
        return Fail(field, "\"item\" should be a list, found " + Describe(*items));
    // Filled separately and moved out at the end, so a bad item leaves the output empty, not half
    // filled.
    floatArray result;
    result.item.reserve(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
        float f = 0;
        if (auto problem = ToFloat((*items)[i], f)) {
            return Fail(field, "item " + std::to_string(i) + ": " + *problem);
        }
        result.item.push_back(f);
    }
    out = std::move(result);
}

}  // namespace Table
