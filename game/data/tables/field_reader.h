#pragma once
// Reads the fields of one table row, strictly: a missing field or a value of the wrong type
// is an error naming the file, the row and the field. Only the first error is kept; later
// reads on a failed reader do nothing, so a record's reader can list its fields plainly.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/tables/arrays.h"

namespace Table {

class FieldReader {
public:
    // `where` names the row for messages, e.g. `tables/X.json: row 2 (0-based) of "Xs"`.
    FieldReader(const nlohmann::json& row, std::string where);

    void Int(const char* field, int& out);
    void Float(const char* field, float& out);
    void String(const char* field, std::string& out);
    // Absent or null leaves `out` empty; otherwise it must be {"item": [numbers]}.
    void FloatArray(const char* field, std::optional<floatArray>& out);

    // A rule the value read into a field must keep ("must be greater than 0"): when it does
    // not hold the row fails with that field named. Does nothing after an earlier error.
    void Require(bool holds, const char* field, std::string_view rule);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    // The field's value, or nullptr (recording "missing" when `required`).
    const nlohmann::json* Find(const char* field, bool required);
    void Fail(const char* field, std::string_view what);

    const nlohmann::json& row_;
    std::string where_;
    std::string error_;
};

}  // namespace Table
