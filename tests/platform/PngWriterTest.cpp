/*
 * Writes bitmaps as PNG files and reads them back with libpng to compare every pixel, then
 * provokes failing writes. Both tests also count the entries of a scratch folder, which shows
 * whether the writer left a temporary file beside its target.
 */
#include "platform/PngWriter.h"

#include <cstddef>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

using namespace platform;

namespace {

class PngWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name in the path keeps the tests of this fixture out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("png-writer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files here, which would upset the entry counts.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

} // namespace

TEST_F(PngWriterTest, WritesEveryPixelTopRowFirst) {
    // An odd width, so that the rows carry padding.
    Bitmap bitmap(7, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // The largest values are 6 * 30 = 180 and 2 * 80 = 160, so nothing wraps and each
            // pixel has its own colour; a swapped row or column shows.
            bitmap.SetPixel(x, y, Rgb(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 80), 200));
        }
    }
    auto path = folder / "shot.png";
    ASSERT_TRUE(WritePng(bitmap, path));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // libpng needs the version set before this call, and the output format chosen between it and
    // the finishing read.
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(image.width, 7u);
    ASSERT_EQ(image.height, 3u);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // The buffer has no row padding: pixel (2, 1) starts at byte (1 * 7 + 2) * 3 = 27.
            const uint8_t* p = &pixels[static_cast<std::size_t>(y * 7 + x) * 3];
            EXPECT_EQ(Rgb(p[0], p[1], p[2]), bitmap.GetPixel(x, y)) << x << "," << y;
        }
    }
    // Nothing but the file itself is left behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(PngWriterTest, FailuresLeaveTheOldFileAndNoTemporaryOne) {
    auto path = folder / "shot.png";
    Bitmap small(2, 2);
    ASSERT_TRUE(WritePng(small, path));
    auto size = std::filesystem::file_size(path);

    EXPECT_FALSE(WritePng(Bitmap{}, path));
    EXPECT_FALSE(WritePng(small, folder / "missing" / "shot.png"));
    EXPECT_FALSE(WritePng(small, folder)); // a folder cannot be replaced
    // An unchanged size shows that the empty bitmap did not truncate the earlier picture.
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}
