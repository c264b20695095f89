// The strict decimal reader: its whole-number shortcut gives what the
// run-time library's reader gives.
#include "quillet/calc/NumberText.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace quillet::calc {
namespace {

TEST(NumberTextTest, ReadsDecimalsAsTheLibraryReaderDoes) {
    const char* numbers[] = {"0",
                             "7",
                             "007",
                             "30",
                             "999999999999999",
                             "123456789012345",
                             "9007199254740993",
                             "12345678901234567890",
                             "0.5",
                             "2.",
                             ".25",
                             "1e3",
                             "1E-3",
                             "3.14159265358979323846",
                             "1e400"};
    for (const char* number : numbers) {
        double value = -1;
        ASSERT_TRUE(ReadDecimal(platform::FromUtf8(number), value)) << number;
        EXPECT_EQ(value, std::strtod(number, nullptr)) << number;
    }
    for (const char* refused : {"", ".", "1e", "-1", "+1", "0x10", "inf", "nan", "1.2.3", "12a"}) {
        double value = -1;
        EXPECT_FALSE(ReadDecimal(platform::FromUtf8(refused), value)) << refused;
    }
}

} // namespace
} // namespace quillet::calc
