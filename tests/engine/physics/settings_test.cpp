/*
 * Checks which pairs of layers collide, both when set directly and when loaded from JSON, and what
 * is logged for bad input. The tests work on a bare PhysicsSettings without a scene. Layer names
 * come from the static Layers table, so the fixture sets three of them before each test and resets
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/physics_settings.h"

using namespace engine;

namespace {

class MatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layers::SetName(20, "Bones");
        Layers::SetName(21, "Walls");
        Layers::SetName(22, "Ghost");
    }
    // The names are static state that outlives the fixture, so they are reset here to keep them
    // out of later tests.
    void TearDown() override {
        for (int l : {20, 21, 22})
            Layers::SetName(l, "");
    }
    PhysicsSettings settings;
};

TEST_F(MatrixTest, SetLayerCollisionIsSymmetricAndMasksFollow) {
    EXPECT_TRUE(settings.GetLayerCollision(3, 7));
    const uint32_t before = settings.matrixVersion();
    settings.SetLayerCollision(3, 7, false);
    EXPECT_FALSE(settings.GetLayerCollision(7, 3));
    // A layer's mask has one bit for each layer it collides with. Switching off the pair 3 and 7
    // clears bit 7 (128) in the mask of 3 and bit 3 (8) in the mask of 7.
    EXPECT_EQ(settings.CollisionMask(3) & (1u << 7), 0u);
    EXPECT_EQ(settings.CollisionMask(7) & (1u << 3), 0u);
    // The version moves only when the matrix really changes, so comparing it with a remembered
    // value tells whether filtering must be redone.
    EXPECT_NE(settings.matrixVersion(), before);
    const uint32_t after = settings.matrixVersion();
    settings.SetLayerCollision(3, 7, false);
    EXPECT_EQ(settings.matrixVersion(), after) << "no change, no refilter";
    settings.SetLayerCollision(-1, 40, false);  // out of range: ignored
    EXPECT_EQ(settings.matrixVersion(), after);
}

// The wildcard stops Ghost from colliding with every layer, itself and unnamed ones included.
// Ignoring Walls with Bones leaves Walls colliding with itself.
TEST_F(MatrixTest, LoadsIgnoredPairsByNameWithAWildcard) {
    const auto data = nlohmann::json::parse(
        R"({"ignore": [["Bones", "Bones"], ["Ghost", "*"], ["Walls", "Bones"]]})");
    LogCapture log;
    EXPECT_TRUE(settings.LoadCollisionMatrix(data, "physics.json"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(settings.GetLayerCollision(20, 20));
    EXPECT_FALSE(settings.GetLayerCollision(21, 20));
    EXPECT_TRUE(settings.GetLayerCollision(21, 21));
    for (int l = 0; l < Layers::kCount; ++l)
        EXPECT_FALSE(settings.GetLayerCollision(22, l));
    // Loading again starts from all-collide.
    EXPECT_TRUE(settings.LoadCollisionMatrix(nlohmann::json::array()));
    EXPECT_TRUE(settings.GetLayerCollision(20, 20));
    EXPECT_TRUE(settings.GetLayerCollision(22, 0));
}

// A false result means that something was logged, not that nothing was loaded: valid pairs next to
// a bad one still apply. The index in the message is the entry's place in the list, and reads
// ignore[0] even for a bare array.
TEST_F(MatrixTest, BadEntriesAreLoggedAndSkipped) {
    struct Case {
        const char* json;
        const char* logLine;
    };
    const Case cases[] = {
        {R"([["Bones", "Nowhere"], ["Bones", "Walls"]])",
         "Physics collision matrix 'physics.json': ignore[0] names unknown layer 'Nowhere'; "
         "skipped"},
        {R"([["Bones"], ["Bones", "Walls"]])",
         "Physics collision matrix 'physics.json': ignore[0] is not a pair of layer names; "
         "skipped"},
        {R"([[1, 2], ["Bones", "Walls"]])",
         "Physics collision matrix 'physics.json': ignore[0] is not a pair of layer names; "
         "skipped"},
        {R"({"pairs": []})",
         "Physics collision matrix 'physics.json': field 'ignore' is missing; every layer "
         "collides"},
        {R"({"ignore": "Bones"})",
         "Physics collision matrix 'physics.json': field 'ignore' is not a list of layer-name "
         "pairs; every layer collides"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        // One settings object serves all the cases, which works because each load starts again
        // from all-collide.
        EXPECT_FALSE(settings.LoadCollisionMatrix(nlohmann::json::parse(c.json), "physics.json"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], c.logLine);
    }
    // The good pair after a bad one still counts.
    LogCapture quiet;
    // Neither X nor Y names a layer, so the first pair is skipped and the second is applied.
    settings.LoadCollisionMatrix(nlohmann::json::parse(R"([["X", "Y"], ["Bones", "Walls"]])"));
    EXPECT_FALSE(settings.GetLayerCollision(20, 21));
}

}  // namespace
