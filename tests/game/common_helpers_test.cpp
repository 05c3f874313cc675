/*
 * Checks the object-tree helpers in Common on small hand-built chains of parent and child, where
 * the depth of an object tells whether a call stayed put or went down.
 */
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/base/common.h"
#include "game/data/game_layers.h"

namespace {

TEST(CommonHelpers, SetLayerAloneOrWithChildren) {
    GameLayers::Register();
    engine::Scene scene;
    auto* door = scene.CreateObject("door");
    auto* wall = scene.CreateObject("wall", &door->transform());
    auto* bolt = scene.CreateObject("bolt", &wall->transform());
    Common::SetLayer(door, "Obstacle", false);
    EXPECT_EQ(door->layer(), engine::Layers::NameToLayer("Obstacle"));
    EXPECT_EQ(wall->layer(), 0);
    Common::SetLayer(door, "Ground", true);
    EXPECT_EQ(bolt->layer(), engine::Layers::NameToLayer("Ground"));
    engine::LogCapture log;
    // Three objects are in reach, yet the unknown name is logged once for the whole call, and the
    // layer set before stays.
    Common::SetLayer(door, "NoSuchLayer", true);
    EXPECT_EQ(log.Count("NoSuchLayer"), 1);
    EXPECT_EQ(door->layer(), engine::Layers::NameToLayer("Ground"));
}

TEST(CommonHelpers, ChildrenOfALeafAreNoneAndSeekFindsDeepNames) {
    engine::Scene scene;
    auto* root = scene.CreateObject("root");
    auto* a = scene.CreateObject("a", &root->transform());
    auto* b = scene.CreateObject("b", &a->transform());
    EXPECT_TRUE(Common::getChilds(&b->transform()).empty());
    // b is a grandchild of root and must not be listed: direct children only.
    EXPECT_EQ(Common::getChilds(&root->transform()),
              (std::vector<engine::Transform*>{&a->transform()}));
    EXPECT_EQ(Common::seekChildByName(&root->transform(), "b"), &b->transform());
}

}  // namespace
