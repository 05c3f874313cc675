// The strict reading of a generated level's piece description that the table check applies.
#include <gtest/gtest.h>

#include "game/data/tables/piece_description.h"

namespace {

// The error string is shared by the calls in this test and is streamed only when a parse fails.
TEST(PieceDescription, ReadsEachFormTheBuilderUnderstands) {
    std::string error;
    auto plain = Table::ParsePieceDescription("A,B", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->pieces, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(plain->drawsMiddle);

    // The second section is a count range for the middle pieces, so "2,3" reads as min 2 and max
    // 3.
    auto drawn = Table::ParsePieceDescription("start_1,mid_1,mid_1_gate,end_1|2,3", error);
    ASSERT_TRUE(drawn) << error;
    EXPECT_TRUE(drawn->drawsMiddle);
    EXPECT_EQ(drawn->middleMin, 2);
    EXPECT_EQ(drawn->middleMax, 3);
    EXPECT_TRUE(drawn->enemyKinds.empty());

    // Sections run in the order pieces, middle count, enemy kinds, iron range, armor range: "0,2"
    // gives ironMax 2 and "1,3" gives armorMin 1.
    auto full = Table::ParsePieceDescription("s,m,e|1|enemy_1,enemy-2|0,2|1,3", error);
    ASSERT_TRUE(full) << error;
    EXPECT_EQ(full->enemyKinds, (std::vector<std::string>{"enemy_1", "enemy-2"}));
    EXPECT_EQ(full->ironMax, 2);
    EXPECT_EQ(full->armorMin, 1);

    // With a count of 0 nothing has to be drawn, so a start and an end are enough; the rejected
    // "A,B|1" asks for one.
    EXPECT_TRUE(Table::ParsePieceDescription("s,e|0", error)) << "no middle pieces asked";
    EXPECT_TRUE(Table::ParsePieceDescription("s,m,e|64", error)) << "the limit itself";
}

TEST(PieceDescription, RejectsWhatWouldBuildNothingOrNeverEnd) {
    // Each row pairs a text with a fragment of its error, so a row rejected for another reason
    // still fails. Sections count from 0.
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty"},
        {"A,,B", "section 0"},
        {"A B", "section 0"},
        {"../secret", "section 0"},
        {"A|1", "start and an end"},
        {"A,B,C|65", "section 1"},
        {"A,B,C|2000000000", "section 1"},
        {"A,B,C|-1", "section 1"},
        {"A,B,C|3,1", "section 1"},
        {"A,B,C|1x", "section 1"},
        {"A,B|1", "names none between"},
        {"A,B,C|1|k", "3 sections"},
        {"A,B,C|1|k|0,0", "4 sections"},
        {"A,B,C|1||0,0|0,0", "section 2"},
        {"A,B,C|1|k|0|0,0", "section 3"},
        {"A,B,C|1|k|0,2147483647|0,0", "section 3"},
        {"A,B,C|1|k|0,0|-2147483648,0", "section 4"},
        {"A,B,C|1|k|0,0|0,0|", "6 sections"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(Table::ParsePieceDescription(text, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << ": " << error;
    }
}

}  // namespace
