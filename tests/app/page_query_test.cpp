/*
 * Turns page query strings into command-line arguments and checks the outcome at two depths. The
 * first test compares the argument list itself, or looks for a piece of the error text. The second
 * passes the arguments on to `ParseCommandLine`, so that it covers values which convert without
 * trouble but are refused as options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/page_query.h"

namespace {

struct QueryCase {
    const char* query;
    std::vector<std::string> arguments;
    const char* errorPart;  // empty: no error expected
};

TEST(PageQuery, BecomesCommandLineArguments) {
    // An empty piece between two & signs is skipped, an option without = gets an empty value, and
    // a switch given as `=1` loses the value, since it stands alone on the command line.
    const QueryCase cases[] = {
        {"", {}, ""},
        {"?", {}, ""},
        {"?level=3&ab=ABCDtest=411111", {"--level", "3", "--ab", "ABCDtest=411111"}, ""},
        {"seed=9&&level=2", {"--seed", "9", "--level", "2"}, ""},
        // Form escapes: %3D is '=', '+' a space (which the command line then refuses).
        {"?ab=ABCDtest%3D411111", {"--ab", "ABCDtest=411111"}, ""},
        {"?ab=A+B=1", {"--ab", "A B=1"}, ""},
        {"?level", {"--level", ""}, ""},
        {"?fixed-step&level=2", {"--fixed-step", "--level", "2"}, ""},
        {"?fixed-step=1", {"--fixed-step"}, ""},
        {"?fixed-step=yes", {}, "fixed-step takes no value"},
        {"?data-dir=/etc", {}, "unknown page option 'data-dir'"},
        {"?headless=1", {}, "unknown page option 'headless'"},
        {"?level=%4", {}, "bad escape"},
        {"?level=%zz", {}, "bad escape"},
    };
    for (const QueryCase& c : cases) {
        const PageQuery q = PageQueryToArguments(c.query);
        // When an error is expected, only its text is checked and the arguments are left out of
        // account.
        if (*c.errorPart) {
            EXPECT_NE(q.error.find(c.errorPart), std::string::npos) << c.query << ": " << q.error;
        } else {
            EXPECT_EQ(q.error, "") << c.query;
            EXPECT_EQ(q.arguments, c.arguments) << c.query;
        }
    }
}

// The page's options get the command line's checks.
TEST(PageQuery, CheckedLikeTheCommandLine) {
    auto parse = [](const char* query) {
        const PageQuery q = PageQueryToArguments(query);
        // Element 0 is the program's name, as in `main`. The other pointers look into
        // `q.arguments`, so `q` has to live until the parse returns.
        std::vector<const char*> argv = {"pinfall"};
        for (const std::string& a : q.arguments)
            argv.push_back(a.c_str());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    };
    const ParsedCommandLine good = parse("?level=3&ab=ABCDtest=411111");
    ASSERT_EQ(good.error, "");
    EXPECT_EQ(good.options.level, 3);
    EXPECT_EQ(good.options.ab.at("ABCDtest"), 411111);
    EXPECT_FALSE(good.options.fixedStep);
    EXPECT_TRUE(parse("?fixed-step").options.fixedStep);
    EXPECT_NE(parse("?level=0").error, "");
    EXPECT_NE(parse("?level=").error, "");
    EXPECT_NE(parse("?ab=ABCDtest=high").error, "");
    EXPECT_NE(parse("?seed=-1").error, "");
}

}  // namespace
