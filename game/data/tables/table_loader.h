#pragma once
// Loads a balance table from "tables/<fileName>" under the asset root. A file holds one
// object whose single list member carries the rows: {"LevelCfgs": [{...}, ...]}.
//
// Record types provide:
//   static constexpr const char* kListMember;  // the wrapper's list member
//   static constexpr size_t kMinRows;          // fewer rows is an error
//   static T ReadRow(FieldReader&);            // reads every field in file order
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/data/tables/field_reader.h"

namespace Table {

template <class T>
struct TableResult {
    std::vector<T> rows;  // empty on error
    std::string error;    // names file, row (0-based) and field; empty on success
    bool ok() const { return error.empty(); }
};

namespace detail {
// Reads and checks the file, calling readRow for each row object. Returns the error text,
// or an empty string on success.
std::string ReadRows(const std::string& fileName, const char* listMember, size_t minRows,
                     const std::function<std::string(FieldReader&)>& readRow);
// The same for text already in memory; `path` names it in messages.
std::string ReadRowsFromText(const std::string& text, const std::string& path,
                             const char* listMember, size_t minRows,
                             const std::function<std::string(FieldReader&)>& readRow);

template <class T>
TableResult<T> Collect(
    const std::function<std::string(const std::function<std::string(FieldReader&)>&)>& read) {
    TableResult<T> result;
    result.error = read([&result](FieldReader& reader) {
        T row = T::ReadRow(reader);
        if (reader.ok()) result.rows.push_back(std::move(row));
        return reader.error();
    });
    if (!result.ok()) result.rows.clear();
    return result;
}
}  // namespace detail

template <class T>
TableResult<T> LoadTable(const std::string& fileName) {
    return detail::Collect<T>([&](const auto& readRow) {
        return detail::ReadRows(fileName, T::kListMember, T::kMinRows, readRow);
    });
}

// The table's text checked as LoadTable checks the file; `path` names it in messages.
template <class T>
TableResult<T> LoadTableFromText(const std::string& text, const std::string& path) {
    return detail::Collect<T>([&](const auto& readRow) {
        return detail::ReadRowsFromText(text, path, T::kListMember, T::kMinRows, readRow);
    });
}

// The game's path: the tables were validated at start, so a failure here is unexpected and
// only logged; the caller gets an empty list.
template <class T>
std::vector<T> LoadOrLog(const std::string& fileName) {
    TableResult<T> result = LoadTable<T>(fileName);
    if (!result.ok()) engine::Log("Table load failed: " + result.error);
    return std::move(result.rows);
}

}  // namespace Table
