// The result line's texts: messages, the three formats, grouping and the
// automatic switch to scientific format.
#include "quillet/calc/ResultText.h"

#include "quillet/calc/AnswerDisplay.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace quillet::calc {
namespace {

using platform::ToUtf8;

// Codes are negative and several share a text, such as -1 and -8, so a message cannot be mapped
// back to its code. A positive number or one below the known range gives "Unknown error" instead
// of reading past the table.
TEST(ResultTextTest, ErrorMessagesAreIndexedByCode) {
    const std::pair<int, const char*> cases[] = {
        {-1, "Syntax error"},
        {-2, "Arccos error"},
        {-5, "Division error"},
        {-7, "Out of range error"},
        {-8, "Syntax error"},
        {-11, "Invalid type error"},
        {-21, "Tan error"},
        {-35, "LCM error"},
        {-41, "Sumation(Product) step error"},
        {-49, "No list available"},
        {-50, "Invalid parameters"},
        {-53, "Invalid type error"},
        {-54, "Complex's not been supported"},
        {-55, "Unknown error"},
        {1, "Unknown error"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_EQ(ToUtf8(ResultText::ErrorMessage(code)), message) << code;
    }
}

// Values are rounded to 14 decimals and then lose their trailing zeros, and the point too if
// nothing follows it. Fifteen nines after the point therefore carry over into "1", and -1e-20
// becomes "0" without a minus sign. NaN yields a message in place of a number.
TEST(ResultTextTest, FormatFixed15) {
    const std::pair<double, const char*> cases[] = {
        {1.0 / 3.0, "0.33333333333333"},
        {2.0 / 3.0, "0.66666666666667"},
        {2.00000000000005, "2.00000000000005"},
        {0.0, "0"},
        {-0.5, "-0.5"},
        {-1e-20, "0"},
        {1234.5, "1234.5"},
        {5e10, "50000000000"},
        {0.999999999999999, "1"},
        {0.9999999999999999, "1"},
        {99999.999999999999, "100000"},
        {123456789012.5, "123456789012.5"},
        {0.00005, "0.00005"},
        {-7.25, "-7.25"},
        {std::numeric_limits<double>::quiet_NaN(), "Out of range error"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ToUtf8(ResultText::FormatFixed15(value)), text) << value;
    }
}

// FormatFixed15 as it was written on the C library's "%.f" for every
// digit: the oracle the faster digit writing must match byte for byte.
std::string PrintedFixed15(double value) {
    auto printed = [](double number) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.f", number);
        return std::string(buffer);
    };
    if (!std::isfinite(value)) {
        return "Out of range error";
    }
    bool negative = value < 0.0;
    double magnitude = std::fabs(value);
    if (magnitude >= 1e15) {
        return printed(value);
    }
    auto integer = static_cast<std::int64_t>(magnitude);
    std::string fraction = printed((magnitude - static_cast<double>(integer)) * 1e15);
    if (fraction.size() > 15) {
        std::size_t carried = fraction.size() - 15;
        integer += std::stoll(fraction.substr(0, carried));
        fraction.erase(0, carried);
    }
    fraction.insert(0, 15 - fraction.size(), '0');
    std::string integerText = std::to_string(integer);
    std::size_t kept = integerText.size() < 15 ? 15 - integerText.size() : 0;
    std::string keptDigits = fraction.substr(0, kept);
    if (fraction[kept] >= '5') {
        std::size_t index = keptDigits.size();
        for (; index-- > 0;) {
            if (keptDigits[index] != '9') {
                ++keptDigits[index];
                break;
            }
            keptDigits[index] = '0';
        }
        if (index == static_cast<std::size_t>(-1)) {
            integerText = std::to_string(integer + 1);
        }
    }
    std::string text = integerText + "." + keptDigits;
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return negative && text != "0" ? "-" + text : text;
}

TEST(ResultTextTest, FormatFixed15MatchesTheLibraryPrintedDigits) {
    std::vector<double> values = {
        0.0,
        -0.0,
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::epsilon(),
        1e15,
        1e15 - 0.125,
        999999999999999.9,
        9007199254740992.0,
        -9007199254740993.0,
        1e300,
        // The fraction lands on a half of its last printed digit.
        0.5e-15,
        1.5e-15,
        2.5e-15,
        0.125,
        0.375,
        4503599627370495.5,
        0.1,
        0.7,
        1.0 / 7.0,
        -2.0 / 3.0,
        123456.0000000005,
        99999999999999.95,
        0.9999999999999995,
    };
    // Every scale from 1e-20 to 1e20, with mantissas that carry, round
    // up, round down and sit next to a half, both signs.
    const double mantissas[] = {1.0,
                                1.5,
                                2.0000000000000004,
                                3.141592653589793,
                                4.9999999999999995,
                                5.0000000000000005,
                                6.02214076,
                                9.999999999999998,
                                9.99999999999999};
    for (int exponent = -20; exponent <= 20; ++exponent) {
        for (double mantissa : mantissas) {
            double value = mantissa * std::pow(10.0, exponent);
            for (double near : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
                values.push_back(near);
                values.push_back(-near);
            }
        }
    }
    // And a spread of ordinary results: quotients, roots and products.
    std::uint64_t state = 12345;
    for (int index = 0; index < 20000; ++index) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        auto bits = state >> 11;
        double unit = static_cast<double>(bits) / 9007199254740992.0;
        values.push_back((unit - 0.5) * std::pow(10.0, static_cast<double>(index % 36 - 18)));
    }
    for (double value : values) {
        EXPECT_EQ(ToUtf8(ResultText::FormatFixed15(value)), PrintedFixed15(value)) << std::hexfloat << value;
    }
}

TEST(ResultTextTest, FormatResult) {
    // Unlike the 15-digit format, five decimals keep their trailing zeros, and the scientific
    // format has ten decimals throughout.
    EXPECT_EQ(ToUtf8(ResultText::FormatResult(1234.5, kFixed5Decimals)), "1234.50000");
    EXPECT_EQ(ToUtf8(ResultText::FormatResult(0.00005, kScientific)), "5.0000000000e-05");
    EXPECT_EQ(ToUtf8(ResultText::FormatResult(-2e306, kScientific)), "-2.0000000000e+306");
    // The message replaces the number not just for non-finite values but also for 2e306, which a
    // double could still hold.
    for (double refused :
         {2e306, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(ToUtf8(ResultText::FormatResult(refused, kScientific)), "Out of range error") << refused;
    }
}

// The input has a plain point whatever the style, and the two marks passed in replace it and split
// the whole part. Groups of three are counted leftwards from the point, so 1234567.125 gives
// 1,234,567.125 with its fraction untouched. The minus does not count as a digit, or -123.5 would
// gain a mark after its sign. Messages pass through unchanged.
TEST(ResultTextTest, GroupDigits) {
    struct Case {
        const char16_t* text;
        char16_t decimal;
        char16_t group;
        const char* grouped;
    };
    const Case cases[] = {
        {u"1234.5", u',', u'.', "1.234,5"},
        {u"1234.5", u'.', u',', "1,234.5"},
        {u"-123.5", u',', u'.', "-123,5"},
        {u"-1234", u',', u'.', "-1.234"},
        {u"123", u',', u'.', "123"},
        {u"1234567.125", u'.', u',', "1,234,567.125"},
        {u"50000000000", u',', u'.', "50.000.000.000"},
        {u"Out of range error", u',', u'.', "Out of range error"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(ToUtf8(ResultText::GroupDigits(item.text, item.decimal, item.group)), item.grouped);
    }
}

// Sets the real part alone; the kind stays at its default, which the display treats as a real
// number.
VarSlot RealAnswer(double value) {
    VarSlot slot;
    slot.real = value;
    return slot;
}

// ShowAnswer takes the error code first, then the value, then whether the equal key was pressed. A
// non-zero code wins over the value.
TEST(AnswerDisplayTest, ShowsMessagesAndKeepsThePreviousAnswer) {
    AnswerDisplay display(u"US");
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, RealAnswer(1234.5), true)), "1,234.5");
    EXPECT_EQ(ToUtf8(display.ShowAnswer(-5, RealAnswer(0), true)), "Division error");
    EXPECT_EQ(ToUtf8(display.ShowAnswer(-60, RealAnswer(0), true)), "Unknown error");
    VarSlot complex;
    // The code is 0 here, so it is the kind of the value that leads to the message.
    complex.kind = VarKind::Complex;
    complex.imaginary = 2.0;
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, complex, true)), "Calculation error");
    // Three failures have been shown since, yet the stored answer is still the last good one, so a
    // later reference to it keeps working.
    EXPECT_EQ(ToUtf8(display.previousAnswer()), "1,234.5");
    EXPECT_EQ(ToUtf8(AnswerDisplay().previousAnswer()), "0");
}

// The switch is one-way: once a value has forced the scientific format, 1234.5 is shown that way
// too, although it would fit the fixed one. The answers are fed to one display in order, so each
// line depends on the format left by the line before.
TEST(AnswerDisplayTest, SwitchesToScientificFormatAndStaysThere) {
    AnswerDisplay display(u"European");
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, RealAnswer(5e10), true)), "50.000.000.000");
    EXPECT_EQ(display.displayFormat(), kFixed15);
    // Zero is the smallest magnitude there is, but it must not count as a small value that forces
    // the switch.
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, RealAnswer(0.0), true)), "0");
    EXPECT_EQ(display.displayFormat(), kFixed15);
    // Small values switch only after the equal key.
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, RealAnswer(0.00005), false)), "0,00005");
    EXPECT_EQ(display.displayFormat(), kFixed15);
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, RealAnswer(0.00005), true)), "5.0000000000e-05");
    EXPECT_EQ(display.displayFormat(), kScientific);
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, RealAnswer(1234.5), true)), "1.2345000000e+03");
    // The previous answer is kept as the text shown, in its format, not as a number.
    EXPECT_EQ(ToUtf8(display.previousAnswer()), "1.2345000000e+03");

    AnswerDisplay large(u"US");
    large.setDisplayFormat(kFixed5Decimals);
    EXPECT_EQ(ToUtf8(large.ShowAnswer(0, RealAnswer(1234.5), false)), "1,234.50000");
    // A large magnitude switches even without the equal key, unlike a small one, and the sign
    // plays no part. 5e10 stayed fixed above, so the limit lies between that and 2e11.
    EXPECT_EQ(ToUtf8(large.ShowAnswer(0, RealAnswer(-2e11), false)), "-2.0000000000e+11");
    EXPECT_EQ(large.displayFormat(), kScientific);
}

TEST(AnswerDisplayTest, OnlyANumberShownIsAnAnswerAndKeepsItsStyle) {
    AnswerDisplay display(u"European");
    // The shown text, whether it is an answer, and the previous answer
    // with its style after it.
    const struct {
        int error;
        double value;
        const char* shown;
        bool answer;
        const char* previous;
    } cases[] = {
        {0, 0.5, "0,5", true, "0,5"},
        {-5, 0, "Division error", false, "0,5"},
        {0, 6e305, "Out of range error", false, "0,5"},
        {0, std::numeric_limits<double>::infinity(), "Out of range error", false, "0,5"},
        {0, 2, "2.0000000000e+00", true, "2.0000000000e+00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(display.ShowAnswer(c.error, RealAnswer(c.value), true)), c.shown);
        EXPECT_EQ(display.shownAnswer(), c.answer) << c.shown;
        EXPECT_EQ(ToUtf8(display.previousAnswer()), c.previous) << c.shown;
        EXPECT_EQ(ToUtf8(display.previousAnswerStyle()), "European") << c.shown;
    }
    display.setNumberStyle(u"US");
    EXPECT_EQ(ToUtf8(display.previousAnswerStyle()), "European")
        << "the answer keeps the style it was shown in";
}

// A style other than the two known ones is no error: the number keeps its plain point and gets no
// group marks.
TEST(AnswerDisplayTest, OtherStylesLeaveNumbersUngrouped) {
    AnswerDisplay display(u"Metric");
    EXPECT_EQ(ToUtf8(display.ShowAnswer(0, RealAnswer(1234.5), true)), "1234.5");
}

} // namespace
} // namespace quillet::calc
