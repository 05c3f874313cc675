/*
 * Turns a table into rows: the text is read whole, parsed as JSON, and each row object goes to the
 * caller's readRow through a FieldReader that carries the row's place for messages. ReadRows only
 * fetches the text and hands it to ReadRowsFromText, so a file and text in memory meet the same
 * rules. The first failure ends the work and becomes the returned text.
 */
#include "game/data/tables/table_loader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/asset_paths.h"
#include "engine/core/json_parse.h"

namespace Table::detail {

std::string ReadRows(const std::string& fileName, const char* listMember, size_t minRows,
                     const std::function<std::string(FieldReader&)>& readRow) {
    const std::string path = engine::AssetPath("tables/" + fileName).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot open the table file";
    std::stringstream text;
    text << in.rdbuf();
    return ReadRowsFromText(text.str(), path, listMember, minRows, readRow);
}

std::string ReadRowsFromText(const std::string& text, const std::string& path,
                             const char* listMember, size_t minRows,
                             const std::function<std::string(FieldReader&)>& readRow) {
    nlohmann::json doc;
    // Syntax errors, and numbers beyond a double such as 1e309, with where they stopped.
    if (std::string error; !engine::ParseJson(text, doc, error))
        return path + ": not valid JSON: " + error;
    if (!doc.is_object()) return path + ": expected an object holding \"" + listMember + "\"";
    auto list = doc.find(listMember);
    if (list == doc.end()) return path + ": missing list member \"" + listMember + "\"";
    if (!list->is_array()) return path + ": member \"" + listMember + "\" is not a list";

    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& row = (*list)[i];
        const std::string where =
            path + ": row " + std::to_string(i) + " (0-based) of \"" + listMember + "\"";
        if (!row.is_object()) return where + " is not an object";
        FieldReader reader(row, where);
        // Rows before a bad one have already been handed to readRow by now, which is why Collect
        // clears its list on error.
        if (std::string error = readRow(reader); !error.empty()) return error;
    }
    // Counted after the row loop, so a bad row is reported ahead of a short list. With minRows 7,
    // six good rows fail here and seven pass.
    if (list->size() < minRows) {
        return path + ": \"" + listMember + "\" has " + std::to_string(list->size()) +
               " rows, at least " + std::to_string(minRows) + " are required";
    }
    return {};
}

}  // namespace Table::detail
