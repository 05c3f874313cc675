/*
 * Checks the atlas tool from the packer up to its finished files. Synthetic rectangles exercise
 * Pack, a single circle exercises the painter's edge coverage, and the real sprite lists are then
 * drawn one by one to check names, borders and clear rims. The last test builds both atlases in
 * memory and compares them with the stored JSON and PNG under PF_ATLAS_ASSETS, so a deliberate
 * change to the art fails until those files are regenerated.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tools/atlas/pack.h"

using namespace atlas;

namespace {

// True when the gap between the two rectangles is smaller than pad on both axes. A gap of exactly
// pad does not count as overlap.
bool Overlap(const Placement& a, const Placement& b, int pad) {
    return a.x < b.x + b.width + pad && b.x < a.x + a.width + pad && a.y < b.y + b.height + pad &&
           b.y < a.y + a.height + pad;
}

TEST(AtlasPack, PlacesEveryRectInsideWithoutOverlapOnPowerOfTwoSides) {
    std::vector<Placement> sizes;
    for (int i = 0; i < 40; ++i)
        sizes.push_back({0, 0, 20 + (i * 37) % 150, 16 + (i * 53) % 120});
    const Packing p = Pack(sizes);
    ASSERT_TRUE(p.ok);
    // A power of two has a single bit set, so clearing the lowest one leaves zero: 512 & 511 is 0,
    // while 640 & 639 is not.
    EXPECT_EQ(p.width & (p.width - 1), 0);
    EXPECT_EQ(p.height & (p.height - 1), 0);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Placement& a = p.places[i];
        EXPECT_EQ(a.width, sizes[i].width);
        EXPECT_EQ(a.height, sizes[i].height);
        EXPECT_GE(a.x, kPadding);
        EXPECT_GE(a.y, kPadding);
        EXPECT_LE(a.x + a.width + kPadding, p.width);
        EXPECT_LE(a.y + a.height + kPadding, p.height);
        for (size_t j = i + 1; j < sizes.size(); ++j)
            EXPECT_FALSE(Overlap(a, p.places[j], kPadding - 1)) << i << " and " << j;
    }
}

TEST(AtlasPack, RefusesWhatCannotFit) {
    EXPECT_FALSE(Pack({{0, 0, 5000, 10}}).ok);
}

TEST(AtlasPainter, FillsShapesWithSoftEdges) {
    Painter p(64, 64);
    // The fractional radius puts the edge at x 11.7 and 52.3, inside a pixel and not on a
    // boundary, so the row tested below has partly covered pixels.
    p.Fill(sdf::Circle(32, 32, 20.3f), Hex("#FF0000"));
    EXPECT_FLOAT_EQ(p.At(32, 32).a, 1.0f);
    EXPECT_FLOAT_EQ(p.At(32, 32).r, 1.0f);
    EXPECT_FLOAT_EQ(p.At(2, 2).a, 0.0f);
    // A pixel the edge runs through is partly covered.
    bool partial = false;
    for (int x = 0; x < 64; ++x) {
        const float a = p.At(x, 32).a;
        partial = partial || (a > 0.05f && a < 0.95f);
    }
    EXPECT_TRUE(partial);
}

TEST(AtlasArt, SpritesAreNamedOnceDrawnAndKeepAClearRim) {
    for (const auto& set : {UiSprites(), ShopSprites()}) {
        // Starts empty for each atlas, so names have to be unique within an atlas but may recur in
        // the other.
        std::set<std::string> names;
        for (const SpriteArt& a : set) {
            SCOPED_TRACE(a.name);
            EXPECT_TRUE(names.insert(a.name).second) << "duplicate name";
            // Strictly less, so a sliced sprite keeps at least one pixel to stretch between its
            // borders.
            EXPECT_LT(a.border[0] + a.border[2], a.width);
            EXPECT_LT(a.border[1] + a.border[3], a.height);
            Painter p(a.width, a.height);
            a.draw(p);
            float maxAlpha = 0, rimAlpha = 0;
            for (int y = 0; y < a.height; ++y) {
                for (int x = 0; x < a.width; ++x) {
                    const float alpha = p.At(x, y).a;
                    maxAlpha = std::max(maxAlpha, alpha);
                    if (x == 0 || y == 0 || x == a.width - 1 || y == a.height - 1)
                        rimAlpha = std::max(rimAlpha, alpha);
                }
            }
            EXPECT_GT(maxAlpha, 0.5f) << "draws something clearly visible";
            // Shapes stay inside their box; only the full-bleed fill touches the edge.
            if (a.name != "white") {
                EXPECT_LT(rimAlpha, 0.3f);
            }
        }
    }
}

TEST(AtlasArt, HoldsTheSpritesTheGameAsksFor) {
    std::set<std::string> ui, shop;
    for (const auto& a : UiSprites())
        ui.insert(a.name);
    for (const auto& a : ShopSprites())
        shop.insert(a.name);
    for (const char* n : {"ui_gatling", "ui_playbutton", "ui_playbutton2", "ui_Purple",
                          "ui_Sound_0", "ui_Sound_1", "ui_Haptic_0", "ui_Haptic_1", "coin"})
        EXPECT_TRUE(ui.count(n)) << n;
    for (const char* n : {"weapon_1", "weapon_2", "weapon_3", "weapon_4", "weapon_5", "weapon_6",
                          "weapon_7", "weapon_8", "weapon_1000"})
        EXPECT_TRUE(shop.count(n)) << n;
}

// The committed atlases are what the tool draws now (rerun pf_atlas after changing the art).
TEST(AtlasOutput, CommittedFilesMatchTheTool) {
    for (const auto& [name, arts] :
         {std::pair<std::string, std::vector<SpriteArt>>{"ui", UiSprites()},
          {"shop", ShopSprites()}}) {
        SCOPED_TRACE(name);
        const AtlasImage built = BuildAtlas(arts, name + ".png");
        ASSERT_TRUE(built.ok);
        const std::string base = std::string(PF_ATLAS_ASSETS) + "/GUI/" + name;
        // If the file cannot be opened the text stays empty, and the comparison below reports it.
        std::ifstream in(base + ".json");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), built.json);
        int w = 0, h = 0, n = 0;
        // Asking for 4 channels makes the loader return RGBA whatever the file stores, matching
        // the layout of built.rgba.
        unsigned char* px = stbi_load((base + ".png").c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, built.width);
        EXPECT_EQ(h, built.height);
        // The size checks above do not stop the test, and std::equal reads as many bytes from px
        // as built.rgba holds. Without this condition a smaller stored image would be read past
        // its end.
        if (w == built.width && h == built.height) {
            EXPECT_TRUE(std::equal(built.rgba.begin(), built.rgba.end(), px));
        }
        stbi_image_free(px);
    }
}

}  // namespace
