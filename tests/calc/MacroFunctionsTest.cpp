// The macros, through whole expressions.
#include "CalcTestSupport.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "quillet/calc/ErrorCodes.h"

#include <cmath>
#include <cstdlib>

namespace quillet::calc {
namespace {

// The text of one macro call or expression, with the value it must give or the error it must end
// in.
struct MacroCase {
    const char* text{};
    double value{}; // expected when error is 0
    int error = 0;
};

class MacroFunctionsTest : public CalcTest {};

// The tolerance is an absolute 1e-9, and the value is left unchecked when an error is expected.
void Check(const MacroCase& item) {
    Outcome outcome = EvaluateIn(item.text);
    EXPECT_EQ(outcome.error, item.error) << item.text;
    if (item.error == 0) {
        EXPECT_NEAR(outcome.answer.real, item.value, 1e-9) << item.text;
    }
}

// not negates the low 8 bits of its argument: 261 leaves 5 and gives -5, and -1 leaves 255 and
// gives -255. cpl inverts every bit, so 5 becomes -6. fib stops before 1477 because the 1476th
// number is the last that fits a double. gcd takes arguments up to 2147483647 and calls 3000000000
// an invalid type.
TEST_F(MacroFunctionsTest, NumberTheoryAndCombinatorics) {
    const MacroCase cases[] = {
        {"gcd(12,18)", 6},
        {"gcd(-12,18)", 6},
        {"gcd(0,5)", 5},
        {"gcd(7,0)", 7},
        {"gcd(2147483647,2147483646)", 1},
        {"gcd(fib(5),10)", 5},
        {"gcd(2.5,5)", 0, kInvalidTypeError},
        {"gcd(3000000000,5)", 0, kInvalidTypeError},
        {"lcm(4,6)", 12},
        {"lcm(-4,6)", 12},
        {"lcm(0,0)", 0},
        {"lcm(4.5,6)", 0, kLcmError},
        {"fib(0)", 0},
        {"fib(1)", 1},
        {"fib(2)", 1},
        {"fib(10)", 55},
        {"fib(-1)", 0, kNotWholeError},
        {"fib(2.5)", 0, kNotWholeError},
        {"fib(1477)", 0, kOutOfRangeError},
        {"ncr(5,2)", 10},
        {"npr(5,2)", 20},
        {"ncr(5,5)", 1},
        {"ncr(2,5)", 0, kInvalidParametersError},
        {"ncr(5,0)", 0, kInvalidParametersError},
        {"npr(5.5,2)", 0, kInvalidTypeError},
        {"not(5)", -5},
        {"not(261)", -5},
        {"not(-1)", -255},
        {"cpl(5)", -6},
        {"cpl(0)", -1},
        {"not(2.5)", 0, kNotWholeError},
        {"2*fib(6)+1", 17},
    };
    for (const MacroCase& item : cases) {
        Check(item);
    }
}

// An absent argument is an error of the macro, while one that is present but malformed gives the
// syntax error of its own evaluation. Errors such as a division by zero inside an argument come
// through with their own code.
TEST_F(MacroFunctionsTest, ArgumentsAndTheirErrors) {
    const MacroCase cases[] = {
        {"gcd(4,)", 0, kMacroSyntaxError},
        {"gcd()", 0, kMacroSyntaxError},
        {"gcd(4,+)", 0, kSyntaxError},
        {"gcd(1/0,5)", 0, kDivisionError},
        {"gcd(sqrt(-1),2)", 0, kComplexNotSupportedError},
        {"gcd((4,6),2)", 0, kSyntaxError},
        {"gcd(4,6))", 0, kSyntaxError},
    };
    for (const MacroCase& item : cases) {
        Check(item);
    }
}

// The arguments are the term, its variable, the first and last value and a step that is 1 when
// left out. From 1 to 10 by 2 the terms are 1+3+5+7+9 = 25. The step must lead from the first
// value towards the last and not be longer than that distance, but equal bounds give one term.
TEST_F(MacroFunctionsTest, SumAndProduct) {
    // The row with step 0.1 adds only two terms, 1 + 2 = 3: in doubles 0.1 + 0.1 + 0.1 comes out
    // just above 0.3, so the loop ends before a third.
    const MacroCase cases[] = {
        {"fnSum(x^2,x,1,3)", 14},
        {"fnProduct(x,x,1,5)", 120},
        {"fnSum(x,x,1,10,2)", 25},
        {"fnSum(x,x,3,1,-1)", 6},
        {"fnSum(x,x,2,2)", 2},
        {"fnSum(x*10,x,0.1,0.3,0.1)", 3},
        {"fnSum(fnSum(x*y,y,1,2),x,1,2)", 9},
        // gcd comes before fnSum in the search order, so it meets x unreplaced.
        {"fnSum(gcd(x,6),x,1,4)", 0, kSyntaxError},
        {"fnSum(x,x,1,3,5)", 0, kStepError},
        {"fnSum(x,x,1,3,-1)", 0, kStepError},
        {"fnSum(x,x,3,1)", 0, kStepError},
        // A step too small to move x would loop for ever.
        {"fnSum(1,x,1,2,1/10^100/10^100/10^100)", 0, kStepError},
        {"fnSum(x,x,1)", 0, kMacroSyntaxError},
        {"fnSum(,x,1,2)", 0, kMacroSyntaxError},
        {"fnSum(x,x,1,i)", 0, kComplexNotSupportedError},
        {"fnSum(x*i,x,1,2)", 0, kComplexNotSupportedError},
        {"fnSum(1/(x-2),x,1,3)", 0, kDivisionError},
        // The variable is replaced inside other words too: e breaks exp.
        {"fnSum(exp(0)*e,e,1,2)", 0, kSyntaxError},
    };
    for (const MacroCase& item : cases) {
        Check(item);
    }
}

TEST_F(MacroFunctionsTest, TermLimitStopsLongLoops) {
    CalcModule::Get().termLimit = 10;
    // The limit itself is allowed, so ten terms pass and eleven do not.
    EXPECT_EQ(EvaluateIn("fnSum(x,x,1,10)").answer.real, 55.0);
    EXPECT_EQ(EvaluateIn("fnSum(x,x,1,11)").error, kOutOfRangeError);
    // The limit holds for all the loops of one text together.
    EXPECT_EQ(EvaluateIn("fnSum(x,x,1,5)+fnSum(x,x,1,5)").answer.real, 30.0);
    // The inner sum is expanded anew for each outer term, which makes 3 outer and 3 * 3 inner
    // terms. These 12 exceed the limit although neither loop does so alone.
    EXPECT_EQ(EvaluateIn("fnSum(fnSum(y,y,1,3),x,1,3)").error, kOutOfRangeError);
}

TEST_F(MacroFunctionsTest, StatisticsNeedAOneColumnList) {
    for (const char* text : {"sum()", "ssq()", "N()", "avg()", "sdv()", "ssd()", "min()", "max()", "avd()",
                             "median()", "md()", "dsq()", "gm()"}) {
        EXPECT_EQ(EvaluateIn(text).error, kNoListError) << text;
    }
    // SIN holds the macro name N.
    EXPECT_EQ(EvaluateIn("SIN(30)").error, kNoListError);

    // The statistics read this shared list and not an argument. It must be a matrix with exactly
    // one column.
    VarSlot& list = CalcModule::Get().variables.List();
    list.kind = VarKind::Matrix;
    list.rows = 4;
    list.columns = 1;
    list.data = {4, 1, 3, 2};
    // The mean is 2.5 and the squared deviations add up to 5, which is dsq. ssd divides that by
    // the 4 values and sdv by 3 before taking the root.
    const MacroCase cases[] = {
        {"sum()", 10},
        {"ssq()", 30},
        {"N()", 4},
        {"avg()", 2.5},
        {"min()", 1},
        {"max()", 4},
        {"median()", 2.5},
        {"dsq()", 5},
        {"ssd()", std::sqrt(1.25)},
        {"sdv()", std::sqrt(5.0 / 3.0)},
        {"avd()", 1},
        {"md()", 1},
        {"gm()", std::pow(24.0, 0.25)},
    };
    for (const MacroCase& item : cases) {
        Check(item);
    }
    list.columns = 2;
    EXPECT_EQ(EvaluateIn("sum()").error, kNoListError);
}

// The call itself counts as 0, so 1+db(2) is 1. Its first argument must still be present, and an
// error inside it, as from gcd(2.5,1), ends the evaluation.
TEST_F(MacroFunctionsTest, NamesWithoutAComputationExpandTheirFirstArgument) {
    const MacroCase cases[] = {
        {"fnInt(x^2,x,0,1)", 0},           {"fnRoot(x,x,0)+pv(1,2,3)+module(1)", 0},        {"1+db(2)", 1},
        {"fnInt()", 0, kMacroSyntaxError}, {"fnDeriv(gcd(2.5,1),x)", 0, kInvalidTypeError},
    };
    for (const MacroCase& item : cases) {
        Check(item);
    }
}

// The tick source is a plain function without state of its own, so the tests set the value it
// returns through this variable.
std::uint32_t fixedTicks = 0;
std::uint32_t FixedTicks() {
    return fixedTicks;
}

TEST_F(MacroFunctionsTest, RanTakesTheTickCountOfTheCurrentDevice) {
    platform::Device device;
    device.MakeCurrent();
    // Running the loop for 1234 ms moves the device's clock to a known count, which the macro then
    // uses as its seed.
    device.loop().RunFor(1234);
    ASSERT_EQ(device.clock().TickCount(), 1234u);
    const double value = EvaluateIn("ran(1,5)").answer.real;
    // Seeding again with the same count repeats the number the macro drew. The value is low +
    // (high - low) * |sin(rand())|, so it stays between the bounds.
    std::srand(1234);
    EXPECT_DOUBLE_EQ(value, 1.0 + 4.0 * std::fabs(std::sin(static_cast<double>(std::rand()))));
}

TEST_F(MacroFunctionsTest, RanIsSeededWithTheTickCountAtEveryCall) {
    CalcModule::Get().tickSource = &FixedTicks;
    fixedTicks = 1234;
    double first = EvaluateIn("ran(1,5)").answer.real;
    // The order of the bounds does not matter: with the same seed, ran(5,1) gives the same value
    // as ran(1,5).
    double again = EvaluateIn("ran(5,1)").answer.real;
    EXPECT_EQ(first, again);
    EXPECT_GE(first, 1.0);
    EXPECT_LE(first, 5.0);
    std::srand(1234);
    EXPECT_DOUBLE_EQ(first, 1.0 + 4.0 * std::fabs(std::sin(static_cast<double>(std::rand()))));

    // Both calls in one text see the same seed.
    Outcome pair = EvaluateIn("ran(0,1)-ran(0,1)");
    EXPECT_EQ(pair.error, 0);
    EXPECT_EQ(pair.answer.real, 0.0);

    // A new count means a new seed and another value, except with equal bounds, where the span is
    // 0 and the result is the bound itself.
    fixedTicks = 99;
    EXPECT_NE(EvaluateIn("ran(1,5)").answer.real, first);
    EXPECT_EQ(EvaluateIn("ran(3,3)").answer.real, 3.0);
}

} // namespace
} // namespace quillet::calc
