// The strict decimal reader and the rounding to decimal places: their
// shortcuts give what the run-time library's reader and printer give.
#include "quillet/calc/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quillet::calc {
namespace {

// The comparison with strtod is exact, not within a tolerance, so a fast path that is one bit off
// fails. 9007199254740993 is 2^53 + 1, which a double cannot hold, and must come out as
// 9007199254740992 on both sides. 1e400 is accepted as well and reads as infinity.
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
                             "1e400",
                             "12.000",
                             "12.",
                             "007.00",
                             "0.0000000000000000",
                             "123456789012345.0000000000000000",
                             "1234567890123456.0000000000000000",
                             "9007199254740993.0",
                             "5.0000000000000001",
                             "1.0e5"};
    for (const char* number : numbers) {
        // No entry reads as -1, so a reader that returned true without storing its result would
        // show up in the comparison.
        double value = -1;
        ASSERT_TRUE(ReadDecimal(platform::FromUtf8(number), value)) << number;
        EXPECT_EQ(value, std::strtod(number, nullptr)) << number;
    }
    // Refusal is stricter than strtod, which would take the leading 1 of "12a" or "1e" and stop
    // there. Signs, hexadecimal and the words for non-finite values are refused too, so a caller
    // has to deal with a minus itself.
    for (const char* refused : {"", ".", "1e", "-1", "+1", "0x10", "inf", "nan", "1.2.3", "12a"}) {
        double value = -1;
        EXPECT_FALSE(ReadDecimal(platform::FromUtf8(refused), value)) << refused;
    }
}

// What printing with "%.Nf" and reading back gives, the rounding's definition.
double RoundedByText(double value, int places) {
    // The longest text is the largest double at 15 places: 309 whole digits, the point, 15
    // decimals and the ending null make 326 characters, or 327 with a sign.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return std::strtod(text, nullptr);
}

void ExpectSameRounding(double value, int places) {
    const double rounded = RoundToPlaces(value, places);
    const double expected = RoundedByText(value, places);
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(rounded)) << value;
        return;
    }
    // The value is printed in hexadecimal so that a failing input can be told from its nearest
    // neighbour, which six decimal digits would not show.
    EXPECT_EQ(rounded, expected) << std::hexfloat << value << " to " << places << " places";
    EXPECT_EQ(std::signbit(rounded), std::signbit(expected)) << value << " to " << places << " places";
}

TEST(NumberTextTest, RoundsToPlacesAsPrintingAndReadingBack) {
    // Exact halves round to even; the neighbours of halves do not; zero
    // keeps its sign; the largest magnitudes of the arithmetic and the
    // non-finite values are printed instead.
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             -2.5,
                             std::nextafter(2.5, 0.0),
                             std::nextafter(2.5, 3.0),
                             0x1p-13,
                             -0x1p-13,
                             3 * 0x1p-13,
                             0x1p-14,
                             5e-13,
                             -5e-13,
                             4.9999999999995e-13,
                             1e-13,
                             0.25e-12,
                             1e-300,
                             0.1,
                             0.3,
                             1.0 / 3.0,
                             0.49999999999999994,
                             4503.599627370495,
                             4503.599627370496,
                             4503.599627370497,
                             450.35996273704956,
                             450.3599627370497,
                             4503599627370495.5,
                             4503599627370496.0,
                             0x1p52 - 0.5,
                             1e20,
                             -1e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // The place counts line up with the values. 0x1p-13 is 0.0001220703125, an exact half at 12
    // places that stays at ...312, while three times it, 0.0003662109375, goes up to ...938.
    // 0x1p-14 has 14 decimals and is the half for 13 places. The values near 4503.6 become about
    // 2^52 when multiplied by 10^12, and those near 450.36 do so with 10^13; from 2^52 on a double
    // has no fraction bits left to round.
    for (int places : {0, 1, 12, 13, 15}) {
        for (double value : values) {
            ExpectSameRounding(value, places);
        }
    }
}

TEST(NumberTextTest, RoundsRandomValuesToPlacesAsPrintingAndReadingBack) {
    // The fixed seed gives the same sequence on each run with a given library, so a failure can be
    // repeated.
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<int> exponents(-60, 60);
    std::uniform_real_distribution<double> mantissas(-1.0, 1.0);
    // Numerators up to 2^40 convert to double exactly, and dividing by a power of two keeps them
    // exact, so a half stays a true half.
    std::uniform_int_distribution<std::int64_t> numerators(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
    std::uniform_int_distribution<int> shifts(0, 50);
    for (int index = 0; index < 20000; ++index) {
        const double any = std::ldexp(mantissas(random), exponents(random));
        // Binary fractions with few bits, where the decimal digits end in a 5.
        const double dyadic = std::ldexp(static_cast<double>(numerators(random)), -shifts(random));
        // An odd numerator with a shift of 1, 13 or 14 lies exactly halfway at 0, 12 or 13 places;
        // 3/2 at 0 places, for instance, goes to 2. The purely random values would hardly ever hit
        // such a tie.
        for (int places : {0, 12, 13}) {
            ExpectSameRounding(any, places);
            ExpectSameRounding(dyadic, places);
        }
    }
}

TEST(NumberTextTest, WritesMacroValuesAsTheLibraryPrinterDoes) {
    // The fixed values include both zeros, whose signs are printed, and the neighbourhood of 2^53,
    // above which a double no longer holds each whole number.
    std::vector<double> values = {
        0.0,  -0.0,   1.0,    -1.0,   5.0,          6765.0,          0.5,         -2.25, 1e15, 1e16,
        1e22, -1e300, 1e-300, 0x1p53, 0x1p53 - 1.0, -(0x1p53 - 1.0), 0x1p53 + 2.0};
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> wholes(-(std::int64_t{1} << 53), std::int64_t{1} << 53);
    std::uniform_real_distribution<double> fractions(-1e6, 1e6);
    for (int index = 0; index < 2000; ++index) {
        values.push_back(static_cast<double>(wholes(random)));
        // The growing shift spreads the whole numbers over many lengths: after 49 places even 2^53
        // is down to 16. Without it nearly all would have 15 or 16 digits.
        values.push_back(static_cast<double>(wholes(random) >> (index % 50)));
        values.push_back(fractions(random));
    }
    for (double value : values) {
        // The longest entry, -1e300, needs 322 characters: sign, 301 digits, point, 16 decimals,
        // two parentheses and the null.
        char expected[400];
        // The parentheses belong to the macro text, so a negative result pasted into an expression
        // stays one operand.
        std::snprintf(expected, sizeof expected, "(%.16lf)", value);
        EXPECT_EQ(platform::ToUtf8(MacroValueText(value)), expected) << value;
    }
}

} // namespace
} // namespace quillet::calc
