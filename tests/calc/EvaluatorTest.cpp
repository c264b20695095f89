// The evaluator and the operator routines, through whole expressions.
#include "CalcTestSupport.h"
#include "quillet/calc/ErrorCodes.h"
#include "quillet/calc/NumberText.h"

#include <cmath>
#include <limits>

namespace quillet::calc {
namespace {

// An expression and its expected answer. An imaginary part left at 0 also means, where the kind is
// checked, that the answer must be stored as real.
struct ValueCase {
    const char* text{};
    double real{};
    double imaginary = 0.0;
    int unit = kDegrees;
};

// An expression and the error code it must end with, evaluated in degrees unless a unit is given.
struct ErrorCase {
    const char* text{};
    int error{};
    int unit = kDegrees;
};

class EvaluatorTest : public CalcTest {};

// The tolerance is absolute up to 1 and relative above it: 1e-12 for 0.5, but about 7e294 for
// 170!. Infinity needs plain equality, because the difference of two infinities is a NaN, which is
// near nothing.
void ExpectClose(double actual, double expected, const char* text) {
    if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << text;
    } else {
        EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << text;
    }
}

// Several rows fix how operators bind. 5 and 3 + 1 is 5 and 4 = 4, since the sum comes first, and
// 2^3 root 8 takes 2^3 = 8 as the index of the root. The cube root of -8 is the principal complex
// one, 1 + 1.732i, not -2. The variable in vx+2 is 0 after the fixture's reset.
TEST_F(EvaluatorTest, RealAndComplexValues) {
    const ValueCase cases[] = {
        {"1+2*3", 7},
        {"2^10", 1024},
        {"5^0", 1},
        {"0^0", 1},
        {"2^3^2", 512},
        {"2^3 root 8", std::pow(8.0, 1.0 / 8.0)},
        {"3 root 8", 2},
        {"2 root 9", 3},
        {"RT(3,8)", 2},
        {"-2^2", -4},
        {"(-3)", -3},
        {"-3+5", 2},
        {"2*(-3)", -6},
        {"2(3)", 2},
        {"(2)(3)", 2},
        {"1 + 2 and 3", 3},
        {"5 and 3 + 1", 4},
        {"1E5", 100000},
        {".5", 5},
        {"50%", 0.5},
        {"0!", 1},
        {"5!", 120},
        {"170!", 7.257415615307994e306},
        {"pi", 3.141592653589793},
        {"e", std::exp(1.0)},
        {"vx+2", 2},
        {"ln e", 1},
        {"log 1000", 3},
        {"exp 0", 1},
        {"sqrt(-4)", 0, 2},
        {"3 root (-8)", 1, 1.7320508075688772},
        {"i*i", -1},
        {"2*i+1", 1, 2},
        {"acos 2", 0, 1.3169578969248166},
        {"sqrt(i)", 0.7071067811865476, 0.7071067811865476},
    };
    for (const ValueCase& item : cases) {
        Outcome outcome = EvaluateIn(item.text, item.unit);
        // Stops at the first failing row, as the answer carries no result to compare once an error
        // is set.
        ASSERT_EQ(outcome.error, 0) << item.text;
        ExpectClose(outcome.answer.real, item.real, item.text);
        ExpectClose(outcome.answer.imaginary, item.imaginary, item.text);
        // The kind follows the value and not the operands: i*i has complex operands but must be
        // stored as real -1.
        EXPECT_EQ(outcome.answer.kind, item.imaginary == 0.0 ? VarKind::Real : VarKind::Complex) << item.text;
    }
}

TEST_F(EvaluatorTest, TheOverflowCheckOfPowersIsOneSided) {
    // ln 0.5 is negative, so |y| ln|x| is about -1386 for both signs of y and neither power is
    // refused. This holds even for 0.5^(-2000), whose true value 2^2000 is beyond the range of a
    // double.
    EXPECT_EQ(EvaluateIn("0.5^(-2000)").error, 0);
    EXPECT_EQ(EvaluateIn("0.5^2000").error, 0);
    // |y| ln|x| uses the modulus of y, so a tiny 2^(-2000) is refused.
    EXPECT_EQ(EvaluateIn("2^(-2000)").error, kOutOfRangeError);
    EXPECT_EQ(EvaluateIn("2^2000").error, kOutOfRangeError);
}

TEST_F(EvaluatorTest, AnglesRoundingAndPoles) {
    const ValueCase cases[] = {
        {"sin 30", 0.5},
        {"sin 180", 0},
        {"cos 90", 0},
        {"sin 30^2", 0.25},
        {"sin(30)^2", 0.25},
        {"tan 45", 1},
        {"sec 60", 2},
        {"csc 30", 2},
        {"ctan 45", 1},
        {"acos 0.5", 60},
        {"atan 1", 45},
        {"asin 1", 90},
        {"acos 0.5", 66.66666666666667, 0, kGrads},
        {"sin 100", 1, 0, kGrads},
        {"sin(pi/2)", 1, 0, kRadians},
        {"atan 1", 0.7853981633974483, 0, kRadians},
        {"sinh 0", 0},
        {"tan 0", 0},
    };
    for (const ValueCase& item : cases) {
        Outcome outcome = EvaluateIn(item.text, item.unit);
        ASSERT_EQ(outcome.error, 0) << item.text;
        // Only the real part is compared here, as each of these answers is real.
        ExpectClose(outcome.answer.real, item.real, item.text);
    }
    // The rounding to 12 places makes these exact.
    EXPECT_EQ(EvaluateIn("sin 180").answer.real, 0.0);
    // In doubles the cosine of pi/2 comes out near 6e-17, which is within the tolerance used above
    // but not equal to 0. Only exact equality shows that the rounding took place.
    EXPECT_EQ(EvaluateIn("cos 90").answer.real, 0.0);
    EXPECT_EQ(EvaluateIn("sin 30").answer.real, 0.5);
}

TEST_F(EvaluatorTest, AComplexArgumentSwitchesTheRestOfTheEvaluationToRadians) {
    // The product adds 0 to the sum, but computing cos(i) first has already switched the unit. The
    // sine is then that of 90 radians, about 0.894, and not 1.
    Outcome outcome = EvaluateIn("cos(i)*0+sin 90");
    ASSERT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.answer.real, RoundTo12Places(std::sin(90.0)));
    // The switch is made in the module-wide unit and outlasts the evaluation, so a caller who
    // wants degrees again must set them. EvaluateIn does this on each call.
    EXPECT_EQ(CalcModule::Get().angleUnit, kRadians);

    // asin decides by its result: a real argument with a complex result.
    EvaluateIn("asin 2");
    EXPECT_EQ(CalcModule::Get().angleUnit, kRadians);
    // EvaluateIn has put degrees back before this runs, and a real result leaves them alone.
    EvaluateIn("acos 0.5");
    EXPECT_EQ(CalcModule::Get().angleUnit, kDegrees);
}

// The logic routines and rotations work on 8 bits: 255 nand 15 is 255 - 15 = 240, and 129 rtl 1
// carries the top bit round to give 3. shl keeps 32 bits, so 255 shl 31 leaves only 2147483648.
// shr shifts first and then keeps the low 8 bits: 4096 becomes 2048 and then 0, while -2 becomes
// -1 and then 255. mod ignores the signs of its operands.
TEST_F(EvaluatorTest, BitRoutines) {
    // Shift counts wrap at 256, so 257 acts as 1 while 40 pushes every bit out. Rotation counts
    // wrap at 8, so 9 acts as 1. A negative rotation count leaves just the low byte: 300 - 256 =
    // 44.
    const ValueCase cases[] = {
        {"6 and 3", 2},
        {"5 or 3", 7},
        {"5 xor 3", 6},
        {"255 nand 15", 240},
        {"5 nor 2", 248},
        {"5 mod 3", 2},
        {"(-5) mod 3", 2},
        {"5 mod (-3)", 2},
        {"200 shl 1", 400},
        {"255 shl 31", 2147483648.0},
        {"1 shl 40", 0},
        {"1 shl 257", 2},
        {"200 shr 1", 100},
        {"4096 shr 1", 0},
        {"1 shr 32", 0},
        {"129 rtl 1", 3},
        {"1 rtr 1", 128},
        {"1 rtl 9", 2},
        {"3 rtl 0", 3},
        {"300 rtl (-1)", 44},
        {"1 rtl 4000000000000000000", 1},
        {"(-1) and 7", 7},
        {"(-1) nand 0", 255},
        {"(-2) shr 1", 255},
    };
    for (const ValueCase& item : cases) {
        Outcome outcome = EvaluateIn(item.text);
        ASSERT_EQ(outcome.error, 0) << item.text;
        // The results are whole numbers that a double holds exactly, so no tolerance is needed.
        EXPECT_EQ(outcome.answer.real, item.real) << item.text;
    }
}

// Macro names are matched by case: RT and gcd are macros, but GCD is an unknown word and a syntax
// error. kNotWholeError also covers whole numbers that are too large for the routine, such as
// 3000000000 for or and 1e19 for shl.
TEST_F(EvaluatorTest, ErrorCodesOfTheParserAndTheRoutines) {
    const ErrorCase cases[] = {
        {"3+", kSyntaxError},
        {"(1+2", kSyntaxError},
        {"5--3", kSyntaxError},
        {"2*-3", kSyntaxError},
        {"2,5", kSyntaxError},
        {"GCD(4,6)", kSyntaxError},
        {"1E-5", kSyntaxError},
        {"inv 3", kSyntaxError},
        {"actan 1", kSyntaxError},
        {"(+1)", kSyntaxError},
        {"2 (*3)", kSyntaxError},
        {"(sin)1", kSyntaxError},
        {"RT(3)", kMacroSyntaxError},
        {"gcd 4", kMacroSyntaxError},
        {"1/0", kDivisionError},
        {"i/(0*i)", kDivisionError},
        {"5 mod 0", kDivisionError},
        {"10^400", kOutOfRangeError},
        {"171!", kOutOfRangeError},
        {"(-1)!", kOutOfRangeError},
        {"2.5!", kNotWholeError},
        {"2.5 and 1", kNotWholeError},
        {"3000000000 or 1", kNotWholeError},
        {"1e19 shl 1", kNotWholeError},
        {"i%", kComplexNotSupportedError},
        {"i!", kComplexNotSupportedError},
        {"i and 1", kComplexNotSupportedError},
        {"1 rtr i", kComplexNotSupportedError},
        {"tan 90", kTanError},
        {"tan 270", kTanError},
        {"tan 100", kTanError, kGrads},
        {"tan(pi/2)", kTanError, kRadians},
        {"sec 270", kSecError},
        {"csc 0", kCscError},
        {"csc 180", kCscError},
        {"ctan 0", kCotanError},
    };
    for (const ErrorCase& item : cases) {
        Outcome outcome = EvaluateIn(item.text, item.unit);
        EXPECT_EQ(outcome.error, item.error) << item.text;
        // An evaluation that fails must answer a real 0, so that no partial result such as the 3
        // of "3+" gets out.
        EXPECT_EQ(outcome.answer.real, 0.0) << item.text;
        EXPECT_EQ(outcome.answer.kind, VarKind::Real) << item.text;
    }
}

// A result that is not a number is each library routine's own error; the
// root of 1 to the 0th is such a value.
TEST_F(EvaluatorTest, LibraryRoutinesReportResultsThatAreNotNumbers) {
    const std::pair<const char*, int> cases[] = {
        {"sin", kSinError},       {"cos", kCosError},       {"tan", kTanError},
        {"ctan", kCotanError},    {"sec", kSecError},       {"csc", kCscError},
        {"asin", kArcsinError},   {"acos", kArccosError},   {"atan", kArctanError},
        {"acot", kArccotError},   {"asec", kArcSecError},   {"acsc", kArcCscError},
        {"sinh", kSinhError},     {"cosh", kCoshError},     {"tanh", kTanhError},
        {"ctanh", kCotanhError},  {"sech", kSechError},     {"csch", kCschError},
        {"asinh", kArcsinhError}, {"acosh", kArccoshError}, {"atanh", kArctanhError},
        {"acoth", kArccothError}, {"asech", kArcSechError}, {"acsch", kArcCschError},
        {"sqrt", kRootError},
    };
    // Wrapping the same argument in each name shows that the code comes from the outer routine, as
    // the root itself raises no error.
    for (const auto& [name, error] : cases) {
        std::string text = std::string(name) + "(0 root 1)";
        EXPECT_EQ(EvaluateIn(text).error, error) << text;
    }
    // These three let a result that is not a number pass without setting an error.
    for (const char* quiet : {"exp(0 root 1)", "ln(0 root 1)", "log(0 root 1)"}) {
        EXPECT_EQ(EvaluateIn(quiet).error, 0) << quiet;
    }
}

TEST_F(EvaluatorTest, OperandsFromTheVariableTable) {
    // The table is asked for VB while the expressions write vb and Vb, so variable names are
    // matched without regard to case. The reference is used across evaluations, which must
    // therefore leave the slot in place and its contents unchanged.
    VarSlot& slot = *CalcModule::Get().variables.Find(u"VB");
    slot.kind = VarKind::Complex;
    slot.real = 1.5;
    slot.imaginary = -2.0;
    Outcome outcome = EvaluateIn("vb*2");
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.answer.real, 3.0);
    EXPECT_EQ(outcome.answer.imaginary, -4.0);

    slot.kind = VarKind::Real;
    // A NaN real part is refused when the variable is read as an operand, before any operator
    // runs.
    slot.real = std::numeric_limits<double>::quiet_NaN();
    slot.imaginary = 0.0;
    EXPECT_EQ(EvaluateIn("Vb").error, kOutOfRangeError);

    // A matrix cannot stand as an operand, so its name is treated as a mistake in the expression.
    slot.kind = VarKind::Matrix;
    EXPECT_EQ(EvaluateIn("vb").error, kSyntaxError);
}

TEST_F(EvaluatorTest, AnswerRecordIsClearedAtEveryStartAndKeptWhileAnErrorIsPending) {
    EXPECT_EQ(EvaluateIn("5").answer.real, 5.0);
    EXPECT_EQ(CalcModule::Get().variables.Answer().real, 5.0);
    // vvv reads the answer record, which is cleared before the expression runs. The result is
    // therefore 0 + 1 = 1 and not 5 + 1 = 6.
    EXPECT_EQ(EvaluateIn("vvv+1").answer.real, 1.0);

    // The engine is called directly from here because EvaluateIn would clear the pending error.
    // With the error in place 7 is not evaluated, and the 1 from the previous call comes back.
    CalcModule::Get().errorCode = kDivisionError;
    VarSlot kept = ExprEngine::EvaluateText(u"7");
    EXPECT_EQ(kept.real, 1.0);
    EXPECT_EQ(CalcModule::Get().errorCode, kDivisionError);

    // The real part of a complex answer below 1e-12 is stored as 0.
    Outcome outcome = EvaluateIn("1/10000000000000+2*i");
    EXPECT_EQ(outcome.answer.kind, VarKind::Complex);
    EXPECT_EQ(outcome.answer.real, 0.0);
}

TEST_F(EvaluatorTest, TheFirstErrorWins) {
    // Each operand would fail alone. fib(-1) gives kNotWholeError, but gcd stands first and its
    // code must not be overwritten.
    EXPECT_EQ(EvaluateIn("gcd(2.5,1)+fib(-1)").error, kInvalidTypeError);
    EXPECT_EQ(EvaluateIn("1/0+171!").error, kDivisionError);
}

// Postfix text goes straight to the evaluator, so its stacks can be filled without the length
// limit on expressions getting in the way.
TEST_F(EvaluatorTest, StackLimitsAndDeepNestingEndInErrorsOrValues) {
    std::u16string operands;
    for (int index = 0; index < 1025; ++index) {
        operands += u"1 ";
    }
    // The 1025 values with no operator between them stay on the operand stack until it is full.
    // The call then returns a zero value along with the error.
    EXPECT_EQ(ExprEngine::EvaluatePostfix(operands), (CalcValue{}));
    EXPECT_EQ(CalcModule::Get().errorCode, kOutOfRangeError);

    // The error of the first overflow would otherwise still be set and could pass for the one
    // expected below.
    CalcModule::Get().Reset();
    std::u16string groups;
    for (int index = 0; index < 1025; ++index) {
        groups += u"( ";
    }
    ExprEngine::EvaluatePostfix(groups);
    EXPECT_EQ(CalcModule::Get().errorCode, kOutOfRangeError);

    // The text has 1001 characters, which fits the working buffer, so this tests nesting depth and
    // not length.
    std::string nested = std::string(500, '(') + "2" + std::string(500, ')');
    Outcome outcome = EvaluateIn(nested);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.answer.real, 2.0);

    // Since fib(1) is 1, every level hands 1 to the next and the expected value does not depend on
    // the depth.
    std::string macros;
    for (int index = 0; index < 150; ++index) {
        macros += "fib(";
    }
    macros += "1" + std::string(150, ')');
    outcome = EvaluateIn(macros);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.answer.real, 1.0);

    // An exponent too large for any double must end as infinity and not wrap round to some small
    // power.
    EXPECT_EQ(EvaluateIn("1e99999999999999999999").answer.real, std::numeric_limits<double>::infinity());
    EXPECT_EQ(EvaluateIn(std::string(1025, '1')).error, kOutOfRangeError);
}

// Text without macros is tokenized where it stands; the length limit of
// the working buffer holds for it as for text that is expanded, where it
// holds for the expanded text (fib(3) becomes the 20 characters
// "(2.0000000000000000)").
TEST_F(EvaluatorTest, TheBufferLengthBoundsTextWithAndWithoutMacros) {
    // The sum has 1 + 2 * 511 = 1023 characters, so one added space fills the buffer exactly and a
    // second goes over. Spaces count towards the length although they add nothing to the value.
    std::string sum = "1";
    std::string ones;
    for (int index = 1; index < 512; ++index) {
        sum += "+1";
        // Only the first 502 rounds add here: 20 + 2 * 502 = 1024 characters after expansion, with
        // the value 2 + 502 = 504. As typed, the text has just 1010 characters, so the refusal
        // with one space more shows that the expanded length is what counts.
        ones += index <= 502 ? "+1" : "";
    }
    ASSERT_EQ(sum.size() + 1, ExprEngine::kBufferLength);
    ASSERT_EQ(20 + ones.size(), ExprEngine::kBufferLength);
    const struct {
        std::string text;
        int error;
        double real;
    } cases[] = {
        {sum + " ", 0, 512.0},
        {sum + "  ", kOutOfRangeError, 0.0},
        {"fib(3)" + ones, 0, 504.0},
        {"fib(3)" + ones + " ", kOutOfRangeError, 0.0},
    };
    for (const auto& item : cases) {
        Outcome outcome = EvaluateIn(item.text);
        EXPECT_EQ(outcome.error, item.error) << item.text.size();
        EXPECT_EQ(outcome.answer.real, item.real) << item.text.size();
    }
}

} // namespace
} // namespace quillet::calc
