/*
 * Checks that text over the limit, 80 bytes by default, is cut and given its full byte count, and
 * that control characters come out escaped.
 */
#include "engine/core/abbreviate.h"

#include <gtest/gtest.h>

namespace {

TEST(Abbreviate, ShortTextStaysLongTextIsCutAndEveryResultIsOneLine) {
    EXPECT_EQ(engine::Abbreviate("level_3"), "level_3");
    EXPECT_EQ(engine::Abbreviate(std::string(80, 'a')), std::string(80, 'a'));

    const std::string cut = engine::Abbreviate(std::string(100000, 'a'));
    EXPECT_EQ(cut, std::string(80, 'a') + "... (100000 bytes)");

    EXPECT_EQ(engine::Abbreviate("a\nb\x01"), "a\\nb\\x01");
    // A two-byte character across the cut is dropped whole.
    const std::string text = std::string(79, 'a') + "\xc3\xa9" + "tail";
    // The text has 79 + 2 + 4 = 85 bytes; cutting at 80 would split the two-byte character.
    EXPECT_EQ(engine::Abbreviate(text), std::string(79, 'a') + "... (85 bytes)");
    EXPECT_EQ(engine::Abbreviate("abcdef", 3), "abc... (6 bytes)");
}

}  // namespace
