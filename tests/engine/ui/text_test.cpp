/*
 * Checks text in three stages: decoding UTF-8, laying glyphs out in a rectangle, and turning them
 * into quads on a canvas. The layout tests work on the default font without a scene and take their
 * expected values from its own metrics, so they hold whatever font is installed. The drawing tests
 * put a text component on a canvas and count four vertices to a glyph. Layout y grows upwards, so
 * each further line has a lower baseline.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using namespace engine::ui;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, where the font is dereferenced
    // without a check.
    void SetUp() override { ASSERT_TRUE(font) << "the interface font is installed"; }
    TextLayout Lay(const std::string& s, const Rect& r, TextStyle style) {
        return LayoutText(*font, DecodeUtf8(s), r, style);
    }
    // With wrapping off and a huge rectangle nothing limits the line, so this is the natural width
    // of the text. Other tests build their rectangles from it.
    float Width(const std::string& s, float size) {
        TextStyle style;
        style.size = size;
        style.wrap = false;
        return Lay(s, {0, 0, 1e6f, 1e6f}, style).width;
    }

    FontPtr font = Font::Default();
    const Rect box{100, 200, 400, 300};
};

TEST_F(TextLayoutTest, NineWayAlignmentPlacesTheBlock) {
    const float size = 40;
    const float w = Width("Level 12", size);
    const float ascent = font->Ascent(size), descent = font->Descent(size);
    // Descent is negative below the baseline, so subtracting it adds to the height.
    const float h = ascent - descent;
    const float lefts[3] = {box.xMin(), box.center().x - w / 2, box.xMax() - w};
    const float baselines[3] = {box.yMax() - ascent, box.center().y + h / 2 - ascent,
                                box.yMin() - descent};
    // Anchors are numbered row by row from the top left: the remainder by 3 picks the column and
    // the quotient the row. Number 5, for example, is column 2 and row 1, so right-aligned in the
    // middle.
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        TextStyle style;
        style.size = size;
        style.alignment = static_cast<TextAnchor>(a);
        const TextLayout l = Lay("Level 12", box, style);
        ASSERT_EQ(l.lines, 1);
        EXPECT_NEAR(l.glyphs.front().x, lefts[a % 3], 0.01f);
        EXPECT_NEAR(l.glyphs.front().baseline, baselines[a / 3], 0.01f);
        EXPECT_TRUE(l.fits);
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndAtExplicitBreaks) {
    TextStyle style;
    style.size = 40;
    // One unit more than "three four" needs, so rounding cannot push that pair onto two lines.
    const Rect narrow{0, 0, Width("three four", 40) + 1, 1000};
    const TextLayout l = Lay("one two three four five\nsix", narrow, style);
    EXPECT_GE(l.lines, 4);
    EXPECT_LE(l.width, narrow.width);
    EXPECT_TRUE(l.fits);
    // No word is split: every line starts with the first letter of a word.
    std::u32string starts;
    // Starts above any real baseline, so the first glyph counts as a line start. After that, a
    // drop in the baseline marks a new line.
    float lastBaseline = 1e9f;
    for (const PlacedGlyph& g : l.glyphs) {
        if (g.baseline < lastBaseline) starts.push_back(static_cast<char32_t>(g.codepoint));
        lastBaseline = g.baseline;
    }
    EXPECT_EQ(starts.back(), U's') << "the explicit break starts the last line";
    // The words begin with o, t, f or s. A line starting with a space, or inside a word with a
    // letter such as "h", fails here.
    for (char32_t c : starts)
        EXPECT_NE(std::u32string(U"otfs").find(c), std::u32string::npos);

    style.wrap = false;
    const TextLayout one = Lay("one two three four five", narrow, style);
    EXPECT_EQ(one.lines, 1);
    EXPECT_FALSE(one.fits) << "too wide without wrapping";
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineIsBrokenAndDoesNotFit) {
    TextStyle style;
    style.size = 40;
    const Rect narrow{0, 0, Width("WWW", 40), 1000};
    const TextLayout l = Lay("WWWWWWWW", narrow, style);
    // Three letters fit on a line, so eight need at least 3 + 3 + 2. All are placed, yet the
    // layout reports that it does not fit, which is how best fit can tell that a word was broken.
    EXPECT_GE(l.lines, 3);
    EXPECT_FALSE(l.fits);
    EXPECT_EQ(l.glyphs.size(), 8u) << "nothing lost";
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    TextStyle style;
    const Rect r{0, 0, 300, 120};
    const std::string text = "Tap the screen to start the next round";
    const float best = BestFitSize(*font, DecodeUtf8(text), r, style, 10, 80);
    EXPECT_GT(best, 10);
    EXPECT_LT(best, 80);
    style.size = best;
    EXPECT_TRUE(Lay(text, r, style).fits);
    // One unit larger has to fail, which pins the result to within one unit of the true limit.
    style.size = best + 1;
    EXPECT_FALSE(Lay(text, r, style).fits);
    EXPECT_EQ(BestFitSize(*font, DecodeUtf8("OK"), r, style, 10, 60), 60) << "short text: max";
    // The minimum is returned even though the text does not fit at that size either.
    EXPECT_EQ(BestFitSize(*font, DecodeUtf8(text), {0, 0, 5, 5}, style, 12, 60), 12)
        << "nothing fits: min";
}

TEST_F(TextLayoutTest, TruncateDropsLinesBelowTheRect) {
    TextStyle style;
    style.size = 40;
    style.truncate = true;
    const float lineHeight = font->Ascent(40) - font->Descent(40) + font->LineGap(40);
    // Room for two lines and a fifth of a third: a line that fits only in part is dropped whole,
    // which leaves "a" and "b".
    const Rect r{0, 0, 1000, lineHeight * 2.2f};
    const TextLayout l = Lay("a\nb\nc\nd", r, style);
    EXPECT_EQ(l.lines, 2);
    EXPECT_EQ(l.glyphs.size(), 2u);
}

TEST(Utf8, DecodesAndReplacesBrokenBytes) {
    // Sequences of one to four bytes, each giving one code point. C3 A9, for instance, carries the
    // bits 00011 and 101001, which together make E9.
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"),
              (std::u32string{U'A', 0xE9, 0x20AC, 0x1F642}));
    EXPECT_EQ(DecodeUtf8("a\xFFz"), (std::u32string{U'a', 0xFFFD, U'z'}));
    // Each byte of the unfinished sequence gets its own replacement character, so two bytes give
    // two.
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::u32string{0xFFFD, 0xFFFD})) << "cut short";
}

class TextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<Canvas>();
        SceneObject* o = scene.CreateObject("title", &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {600, 200};
        text = o->AddComponent<Text>();
        text->text = "Level 12";
        text->fontSize = 60;
        text->alignment = TextAnchor::MiddleCenter;
    }
    // Each call rebuilds the list from the current fields, so a test can change the text component
    // and count again.
    size_t Quads() {
        ui.BuildDrawList(list);
        return list.vertices.size() / 4;
    }

    Scene scene;
    UiSystem& ui = UiSystem::Of(scene);
    Text* text = nullptr;
    DrawList2D list;
};

TEST_F(TextDrawTest, DrawsOneQuadPerVisibleGlyphFromTheFontAtlas) {
    EXPECT_EQ(Quads(), 7u) << "the space draws nothing";
    ASSERT_EQ(list.commands.size(), 1u);
    ASSERT_TRUE(list.commands[0].texture);
    // Glyphs sit inside the element (centred at 540, 960 on the 1080x1920 window).
    for (const auto& v : list.vertices) {
        // The 600x200 element reaches 300 to either side of x 540 and 100 to either side of y 960.
        // As it is centred, the limits are the same whichever way y runs.
        EXPECT_GT(v.position.x, 240);
        EXPECT_LT(v.position.x, 840);
        EXPECT_GT(v.position.y, 860);
        EXPECT_LT(v.position.y, 1060);
    }
}

TEST_F(TextDrawTest, OutlineAddsCopiesBehindTheFill) {
    text->outlineWidth = 2;
    text->outlineColor = {0, 0, 0, 1};
    // Nine quads a glyph are the fill and eight outline copies, 63 in all. At width 4 there are
    // sixteen copies, so 7 * 17 = 119.
    EXPECT_EQ(Quads(), 7u * 9u);
    EXPECT_EQ(list.vertices.front().color, (Color{0, 0, 0, 1})) << "outline first";
    EXPECT_EQ(list.vertices.back().color, Color::White()) << "fill on top";
    text->outlineWidth = 4;
    EXPECT_EQ(Quads(), 7u * 17u);
}

TEST_F(TextDrawTest, BestFitShrinksLongTextIntoTheRect) {
    text->bestFit = true;
    text->minSize = 10;
    text->maxSize = 120;
    text->text = "OK";
    ui.Layout();
    EXPECT_EQ(text->resolvedSize(), 120);
    text->text = "A much longer caption that has to shrink to fit";
    // Read without another layout: the size has to follow the new text at once and not return the
    // earlier 120.
    EXPECT_LT(text->resolvedSize(), 60);
    EXPECT_TRUE(text->layout().fits);
}

TEST_F(TextDrawTest, MissingFontFileFallsBackToTheInterfaceFont) {
    // Without this, a failure remembered from an earlier test would keep the message out of the
    // log and the count would be 0.
    Font::ReleaseAll();  // a failure is remembered for the whole process
    LogCapture log;
    text->font = "/nonexistent/Font.ttf";
    EXPECT_EQ(Quads(), 7u);
    // A second build must fall back again without repeating the message.
    Quads();
    EXPECT_EQ(log.Count("/nonexistent/Font.ttf"), 1);
}

}  // namespace
