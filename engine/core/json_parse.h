#pragma once
// Parsing authored JSON with messages that say where it went wrong. nlohmann reports syntax
// errors with a line and column but a number beyond a double (1e309) without either, and
// throws for both; this catches every parse error and adds the path of members and list
// positions reached when it stopped ("LevelCfgs[3].id").
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Parses `text` into `out`. On failure returns false and sets `error` to one line: the parser's
// message, cut to a readable length, and where it was ("at LevelCfgs[3].id").
bool ParseJson(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace engine
