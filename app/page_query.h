#pragma once
// The page's query string as command-line arguments, so the browser build takes its options
// with the same checks as the command line: "?level=3&ab=ABCDtest=411111" becomes
// {"--level", "3", "--ab", "ABCDtest=411111"}; the switch "fixed-step" (alone or "=1")
// becomes "--fixed-step". Only the options that make sense on a page are
// taken; any other key comes back as an error naming it.
#include <string>
#include <string_view>
#include <vector>

struct PageQuery {
    std::vector<std::string> arguments;  // without the program name
    std::string error;                   // empty when every key was known and well formed
};

PageQuery PageQueryToArguments(std::string_view query);
