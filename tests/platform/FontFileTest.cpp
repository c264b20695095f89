/*
 * Checks which paths FontFile opens, and that an open file can be read piece by piece from any
 * offset. Each test works in a temporary folder that SetUp empties and TearDown removes. Open
 * answers with null for whatever it refuses, and Read with the number of bytes it delivered.
 */
#include "platform/FontFile.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FontFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart; the folder is emptied
        // first in case an earlier process with the same id left one behind.
        folder = fs::temp_directory_path() / ("font-file-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The stream closes at the end of its statement, so the returned path names a complete file.
    fs::path Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }

    fs::path folder;
};

} // namespace

TEST_F(FontFileTest, OnlyRegularNonEmptyFilesWithinTheLimitOpen) {
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_directories(folder / "folder");
    struct Case {
        fs::path path;
        bool opens;
    };
    // The limit passed below is 64 and is inclusive: 64 bytes open, 65 do not.
    const Case cases[] = {
        {Write("font.ttf", "0123456789"), true},
        {Write("limit.ttf", std::string(64, 'x')), true},
        {Write("large.ttf", std::string(65, 'x')), false},
        {Write("empty.ttf", ""), false},
        {folder / "missing.ttf", false},
        {folder / "folder", false},
        {folder / "fifo", false}, // refused at once, never waited on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FontFile::Open(c.path, 64) != nullptr, c.opens) << c.path;
    }
}

TEST_F(FontFileTest, ReadsAnyPieceAndStopsAtTheEnd) {
    const auto file = FontFile::Open(Write("font.ttf", "0123456789"), 1 << 20);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 10U);
    std::array<uint8_t, 16> buffer{};
    ASSERT_EQ(file->Read(3, buffer.data(), 4), 4U);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "3456");
    // From offset 8 of 10 only two bytes remain, so a request for 16 is cut short; at offset 10
    // the answer is 0.
    EXPECT_EQ(file->Read(8, buffer.data(), 16), 2U);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 2), "89");
    EXPECT_EQ(file->Read(10, buffer.data(), 1), 0U);
    // A file renamed over the open one leaves it readable as it was.
    Write("new.ttf", "abcdefghij");
    fs::rename(folder / "new.ttf", folder / "font.ttf");
    ASSERT_EQ(file->Read(0, buffer.data(), 3), 3U);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "012");
}
