/*
 * Sizes one host file to each limit in file_limit and reads it back through ReadDeviceFile by its
 * device path.
 */
#include "tarn/DeviceFile.h"

#include "TarnTestDevice.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tarn {
namespace {

// Each kind of file is read up to its own limit, and refused a byte above it.
TEST(DeviceFileTest, EachKindOfFileIsReadUpToItsOwnLimit) {
    testing::TarnDevice device;
    struct Case {
        const char* kind;
        size_t limit;
    };
    const Case cases[] = {
        {"skin set", file_limit::SkinSet},
        {"key map", file_limit::KeyMap},
        {"word list", file_limit::WordList},
        {"autotext", file_limit::Autotext},
    };
    const std::filesystem::path host = device.device().root() / "file.bin";
    for (const Case& c : cases) {
        device.WriteHostFile("file.bin", "");
        // resize_file needs an existing file and fills the growth with zero bytes, so no content
        // has to be built. The empty file written before it also drops the length the previous
        // case left.
        std::filesystem::resize_file(host, c.limit);
        std::optional<std::string> whole = ReadDeviceFile(u"\\file.bin", c.limit);
        ASSERT_TRUE(whole) << c.kind;
        EXPECT_EQ(whole->size(), c.limit) << c.kind;
        std::filesystem::resize_file(host, c.limit + 1);
        EXPECT_FALSE(ReadDeviceFile(u"\\file.bin", c.limit)) << c.kind;
    }
}

} // namespace
} // namespace tarn
