/*
 * Writes small images as PNG, loads them back and compares the bytes, then feeds the reader and
 * the writer input they must refuse. Failures are reported by a null image or false together with
 * a log line, not by an exception.
 */
#include "engine/render/image_io.h"
#include "engine/core/build_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"

using namespace engine;

TEST(ImageIoTest, PngRoundTripKeepsPixelsAndRowOrder) {
    Image image;
    image.width = 3;
    // Two rows with different content would show a flipped order. The pixels with alpha 128 and 0
    // make sure that colour is stored as it is, not multiplied by alpha or dropped where
    // transparent.
    image.height = 2;
    image.pixels = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                    10,  20, 30, 128, 40, 50,  60, 255, 70, 80, 90,  0};
    const auto file = std::filesystem::path(engine::BuildBinaryDir()) / "render_roundtrip.png";
    ASSERT_TRUE(WritePng(image, file));
    ImagePtr back = LoadImageFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, image.pixels);
}

TEST(ImageIoTest, BadFilesAndEmptyImagesLogAndFail) {
    LogCapture log;
    EXPECT_EQ(LoadImageFile(std::filesystem::path(engine::BuildBinaryDir()) / "no_such.png"),
              nullptr);
    const auto junk = std::filesystem::path(engine::BuildBinaryDir()) / "render_junk.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(junk) << "not a picture";
    EXPECT_EQ(LoadImageFile(junk), nullptr);
    EXPECT_FALSE(WritePng(Image{}, std::filesystem::path(engine::BuildBinaryDir()) / "empty.png"));
    Image one;
    one.width = one.height = 1;
    one.pixels = {1, 2, 3, 4};
    EXPECT_FALSE(WritePng(one, "/no/such/dir/x.png"));
    // One line for each of the four failures, in call order: missing file, junk file, empty image,
    // missing directory.
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_NE(log.Lines()[0].find("no_such.png"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("render_junk.png"), std::string::npos);
}
