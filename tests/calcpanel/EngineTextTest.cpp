/*
 * Checks how calculator text changes form on its way to the engine and back. ToEngineText turns
 * what the display shows into the engine's notation, PlainNumber strips a number style,
 * AnswerForEngine and SubstituteAnswer put the previous answer in place of its marker, and
 * RecallText makes display text from the memory. Some tests compare strings; others run the
 * outcome through ExprEngine and check the value and the error code, which lives in the shared
 * CalcModule.
 */
#include "quillet/calcpanel/EngineText.h"

#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ExprEngine.h"

#include <cmath>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using platform::Text;
using platform::ToUtf8;

struct Case {
    const char16_t* input;
    const char16_t* expected;
};

// Text shown in a number style, and what it becomes.
struct StyledCase {
    const char16_t* shown;
    const char16_t* style;
    const char16_t* expected;
};

// A multiplication sign goes in where two operands meet, as in 2(3+1) or (1)2, but 10^2 stays
// whole. A root takes just the operand directly before it as its index, a number or a group in
// parentheses: 4+2√(9) becomes 4+RT(2,9). Roots may be nested.
TEST(EngineText, RewritesSignsRootsProductsDecimalsAndPi) {
    const Case cases[] = {
        {u"2(3+1)", u"2*(3+1)"},
        {u"2pi", u"2*3.1415926535897932384626433832795"},
        {u"sin(30)cos(30)", u"sin(30)*cos(30)"},
        {u".5", u"0.5"},
        {u"(\u2212.5)+1.5", u"(-0.5)+1.5"},
        {u"2\u221A(9)", u"RT(2,9)"},
        {u"3\u221A(8)", u"RT(3,8)"},
        {u"1.5\u221A(8)", u"RT(1.5,8)"},
        {u"(1+2)\u221A(8)", u"RT((1+2),8)"},
        {u"2\u221A(3\u221A(8))", u"RT(2,RT(3,8))"},
        {u"4+2\u221A(9)", u"4+RT(2,9)"},
        {u"2\u00D73\u00F74\u22121", u"2*3/4-1"},
        {u"1.5exp010", u"1.5*10^010"},
        {u"1.5exp(-010)", u"1.5*10^(-010)"},
        {u"2[ans]", u"2*[ans]"},
        {u"[ans][ans]", u"[ans]*[ans]"},
        {u"(1)(2)", u"(1)*(2)"},
        {u"(1)2", u"(1)*2"},
        {u"5!+10%", u"5!+10%"},
        {u"e^2", u"e^2"},
        {u"2e^2", u"2*e^2"},
        {u"10^2", u"10^2"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(EngineText::ToEngineText(c.input)), ToUtf8(c.expected)) << ToUtf8(c.input);
    }
}

// A root sign with no index before it stays, so that the engine refuses it.
TEST(EngineText, ARootWithoutAnIndexIsRefusedByTheEngine) {
    for (const char16_t* display : {u"\u221A(8)", u"+\u221A(8)", u"\u221A(", u"2+\u221A"}) {
        // The error code is state shared by all evaluations, so it is reset before each case;
        // otherwise one refusal would make the following cases pass too. The reset after the loop
        // keeps the last error from reaching other tests.
        calc::CalcModule::Get().Reset();
        calc::ExprEngine::EvaluateText(EngineText::ToEngineText(display));
        EXPECT_NE(calc::CalcModule::Get().errorCode, 0) << ToUtf8(display);
    }
    calc::CalcModule::Get().Reset();
}

TEST(EngineText, RootsAndExponentsEvaluate) {
    const std::pair<const char16_t*, double> cases[] = {
        {u"3\u221A(8)", 2.0}, {u"2\u221A(9)", 3.0}, {u"1.5exp010", 1.5e10},
        {u"2exp(-3)", 0.002}, {u".5\u00D72", 1.0},
    };
    for (const auto& [display, value] : cases) {
        calc::CalcModule::Get().Reset();
        const calc::VarSlot answer = calc::ExprEngine::EvaluateText(EngineText::ToEngineText(display));
        EXPECT_EQ(calc::CalcModule::Get().errorCode, 0) << ToUtf8(display);
        // The tolerance is relative to the value, which works here because the values are all
        // positive.
        EXPECT_NEAR(answer.real, value, value * 1e-12) << ToUtf8(display);
    }
    calc::CalcModule::Get().Reset();
}

TEST(EngineText, ShownNumbersBecomePlainInBothStyles) {
    // A point means grouping in the European style, but not in scientific notation:
    // 1.5000000000e+010 has to keep it, or the mantissa would grow by ten powers of ten. An
    // unknown style and a message pass through unchanged.
    const StyledCase cases[] = {
        {u"1.234.567,5", u"European", u"1234567.5"},
        {u"-123,5", u"European", u"-123.5"},
        {u"1,234,567.5", u"US", u"1234567.5"},
        {u"1.5000000000e+010", u"European", u"1.5000000000e+010"},
        {u"1.5000000000e-05", u"US", u"1.5000000000e-05"},
        {u"1.234,5", u"none", u"1.234,5"},
        {u"Syntax error", u"European", u"Syntax error"},
    };
    for (const StyledCase& c : cases) {
        EXPECT_EQ(ToUtf8(EngineText::PlainNumber(c.shown, c.style)), ToUtf8(c.expected)) << ToUtf8(c.shown);
    }
}

TEST(EngineText, ThePreviousAnswerEntersTheEngineAsAPlainNumber) {
    // A sign or an exponent puts the number in parentheses, so that the
    // operators around "[ans]" take it whole.
    const StyledCase cases[] = {
        {u"5.0000000000e+020", u"European", u"(5.0000000000*10^020)"},
        {u"5.0000000000e+20", u"US", u"(5.0000000000*10^20)"},
        {u"5.0000000000e-05", u"European", u"(5.0000000000*10^(-05))"},
        {u"1.234,5", u"European", u"1234.5"},
        {u"1,234.5", u"US", u"1234.5"},
        {u"-2", u"US", u"(-2)"},
        {u"-1.234,5", u"European", u"(-1234.5)"},
        {u"0", u"", u"0"},
    };
    for (const StyledCase& c : cases) {
        EXPECT_EQ(ToUtf8(EngineText::AnswerForEngine(c.shown, c.style)), ToUtf8(c.expected))
            << ToUtf8(c.shown);
    }
    // Every marker is replaced, not just the first.
    EXPECT_EQ(EngineText::SubstituteAnswer(u"[ans]*[ans]+1", u"1234.5"), u"1234.5*1234.5+1");
}

TEST(EngineText, TheAnswerIsOneOperandWhereverItStands) {
    // Display text around "[ans]", the shown answer, and the value.
    const struct {
        const char16_t* display;
        const char16_t* answer;
        double value;
    } cases[] = {
        {u"1\u00F7[ans]", u"5.0000000000e+20", 2e-21},
        {u"3\u00D7[ans]", u"-2", -6.0},
        {u"[ans]^2", u"-2", 4.0},
        {u"2[ans]", u"-3", -6.0},
        {u"1\u00F7[ans]", u"2.0000000000e-03", 500.0},
    };
    for (const auto& c : cases) {
        calc::CalcModule::Get().Reset();
        // The display text is converted while the marker is still in it, so 2[ans] first gets its
        // multiplication sign; the answer, already in engine form, goes in afterwards. The
        // parentheses decide the value: (-2)^2 is 4, and 1/(2*10^(-03)) is 500, where 1/2*10^(-03)
        // would be 0.0005.
        const Text text = EngineText::SubstituteAnswer(EngineText::ToEngineText(c.display),
                                                       EngineText::AnswerForEngine(c.answer, u"US"));
        const calc::VarSlot answer = calc::ExprEngine::EvaluateText(text);
        EXPECT_EQ(calc::CalcModule::Get().errorCode, 0) << ToUtf8(text);
        EXPECT_NEAR(answer.real, c.value, std::abs(c.value) * 1e-12) << ToUtf8(text);
    }
    calc::CalcModule::Get().Reset();
}

TEST(EngineText, MemoryRecallRewritesSignsAndTheExponent) {
    // The number in memory, and what recalling it types.
    const StyledCase cases[] = {
        {u"1.5e+010", u"European", u"(1.5exp010)"},
        {u"1.5000000000e-010", u"European", u"(1.5000000000exp(-010))"},
        {u"-1.234,5", u"European", u"(\u22121234.5)"},
        {u"-1,234.5", u"US", u"(\u22121234.5)"},
        {u"1.234,5", u"European", u"1234.5"},
        // Without digits after the sign there is no exponent to rewrite.
        {u"1e+x", u"US", u"1e+x"},
        {u"Syntax error", u"US", u"Syntax error"},
    };
    for (const StyledCase& c : cases) {
        EXPECT_EQ(ToUtf8(EngineText::RecallText(c.shown, c.style)), ToUtf8(c.expected)) << ToUtf8(c.shown);
    }
    // Recalled text is display text, with exp and U+2212, and has to pass through ToEngineText
    // like typed keys. The round trip shows that its parentheses survive and that a product before
    // it takes the negative number whole.
    EXPECT_EQ(EngineText::ToEngineText(EngineText::RecallText(u"1.5e+010", u"US")), u"(1.5*10^010)");
    EXPECT_EQ(EngineText::ToEngineText(u"3\u00D7" + EngineText::RecallText(u"-2", u"US")), u"3*(-2)");
}

} // namespace
} // namespace quillet
