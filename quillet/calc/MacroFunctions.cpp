/*
 * Turns a macro's number and argument text into one double. Value cuts the text into pieces and
 * switches on the number to a helper, which evaluates the pieces it needs through
 * ExprEngine::EvaluateExpression, so an argument may itself be a whole expression. The list
 * statistics read the LIST record instead and ignore their arguments. A computing helper reports
 * failure through CalcModule's error code and returns 0, which is also a valid result, so the code
 * must be tested rather than the number. SumOrProduct also adds to a term count kept in the
 * module.
 */
#include "quillet/calc/MacroFunctions.h"

#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ErrorCodes.h"
#include "quillet/calc/ExprEngine.h"
#include "quillet/calc/Factorial.h"
#include "quillet/calc/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace quillet::calc {

using platform::Text;
using platform::TextView;

// The enum below repeats these positions as numbers, so inserting or moving a name means
// renumbering it too.
const std::array<TextView, MacroFunctions::kMacroCount> MacroFunctions::kMacroNames = {
    u"RT",    u"fnInt",     u"fnDeriv", u"fnEval", u"gcd", u"fnRoot", u"lcm", u"module", u"fib", u"ran",
    u"fnSum", u"fnProduct", u"sum",     u"ssq",    u"N",   u"avg",    u"sdv", u"ssd",    u"min", u"max",
    u"avd",   u"median",    u"md",      u"dsq",    u"gm",  u"ncr",    u"npr", u"db",     u"syd", u"sln",
    u"pv",    u"nper",      u"rate",    u"pmt",    u"fv",  u"not",    u"cpl"};

namespace {

// Positions in kMacroNames, counted from 0: "gcd" is the fifth name, hence 4. The run from
// kListSum to kListGeometricMean must stay unbroken, because Value tests it as a range.
enum Macro : int {
    kGcd = 4,
    kLcm = 6,
    kFib = 8,
    kRan = 9,
    kSum = 10,
    kProduct = 11,
    kListSum = 12,
    kListSumOfSquares = 13,
    kListCount = 14,
    kListAverage = 15,
    kListSampleDeviation = 16,
    kListPopulationDeviation = 17,
    kListMinimum = 18,
    kListMaximum = 19,
    kListAverageDeviation = 20,
    kListMedian = 21,
    kListMedianDeviation = 22,
    kListSquaredDeviations = 23,
    kListGeometricMean = 24,
    kCombinations = 25,
    kPermutations = 26,
    kNot = 35,
    kComplement = 36,
};

CalcModule& Module() {
    return CalcModule::Get();
}

// An argument left out at the end and one left empty between commas count alike; one holding just
// spaces is not missing.
bool IsMissing(const std::vector<Text>& arguments, std::size_t index) {
    return index >= arguments.size() || arguments[index].empty();
}

// Writes `value` only on success. A missing or complex argument raises its own error here, while a
// failed evaluation returns false without raising another.
bool NumericArgument(const std::vector<Text>& arguments, std::size_t index, double& value) {
    if (IsMissing(arguments, index)) {
        Module().RaiseError(kMacroSyntaxError);
        return false;
    }
    CalcValue result;
    if (!ExprEngine::EvaluateExpression(arguments[index], result)) {
        return false;
    }
    if (!result.IsReal()) {
        Module().RaiseError(kComplexNotSupportedError);
        return false;
    }
    value = result.real;
    return true;
}

// The second argument is not evaluated once the first has failed.
bool NumericArguments(const std::vector<Text>& arguments, double& first, double& second) {
    return NumericArgument(arguments, 0, first) && NumericArgument(arguments, 1, second);
}

// Euclid's algorithm gives what repeated subtraction of the smaller from
// the larger gives, in far fewer steps.
double GreatestCommonDivisor(double a, double b) {
    // Widening to 64 bits before taking the absolute value keeps -2147483648 from overflowing.
    // When both are 0 the result is 0, which Lcm tests for.
    return static_cast<double>(
        std::gcd(std::llabs(static_cast<std::int64_t>(a)), std::llabs(static_cast<std::int64_t>(b))));
}

double Gcd(const std::vector<Text>& arguments) {
    double a = 0.0;
    double b = 0.0;
    if (!NumericArguments(arguments, a, b)) {
        return 0.0;
    }
    if (!IsExact32(a) || !IsExact32(b)) {
        Module().RaiseError(kInvalidTypeError);
        return 0.0;
    }
    return GreatestCommonDivisor(a, b);
}

// lcm(0, 0) would be 0 / 0; it is 0.
double Lcm(const std::vector<Text>& arguments) {
    double a = 0.0;
    double b = 0.0;
    if (!NumericArguments(arguments, a, b)) {
        return 0.0;
    }
    if (!IsExact32(a) || !IsExact32(b)) {
        Module().RaiseError(kLcmError);
        return 0.0;
    }
    double divisor = GreatestCommonDivisor(a, b);
    // For 4 and 6 the divisor is 2, giving 24 / 2 = 12. The absolute values keep the result from
    // being negative.
    return divisor == 0.0 ? 0.0 : std::fabs(a) * std::fabs(b) / divisor;
}

double Fib(const std::vector<Text>& arguments) {
    double n = 0.0;
    if (!NumericArgument(arguments, 0, n)) {
        return 0.0;
    }
    if (!IsExact32(n) || n < 0.0) {
        Module().RaiseError(kNotWholeError);
        return 0.0;
    }
    // The 1476th number is the last that a double can hold; the next one overflows to infinity.
    if (n >= 1477.0) {
        Module().RaiseError(kOutOfRangeError);
        return 0.0;
    }
    // After k rounds `current` is the k-th number, starting from 0 for k = 0; n = 6 gives 8.
    double current = 0.0;
    double next = 1.0;
    for (int index = 0; index < static_cast<int>(n); ++index) {
        double sum = current + next;
        current = next;
        next = sum;
    }
    return current;
}

// The bounds may come in either order. The generator is seeded again on every call, and the
// absolute sine turns its integer into a fraction from 0 to 1 that is scaled onto the interval.
double Ran(const std::vector<Text>& arguments) {
    double a = 0.0;
    double b = 0.0;
    if (!NumericArguments(arguments, a, b)) {
        return 0.0;
    }
    double smaller = std::min(a, b);
    double larger = std::max(a, b);
    std::srand(Module().tickSource());
    double r = std::rand();
    return smaller + (larger - smaller) * std::fabs(std::sin(r));
}

double CombinationsOrPermutations(const std::vector<Text>& arguments, bool combinations) {
    double n = 0.0;
    double r = 0.0;
    if (!NumericArguments(arguments, n, r)) {
        return 0.0;
    }
    if (!IsExact32(n) || !IsExact32(r)) {
        Module().RaiseError(kInvalidTypeError);
        return 0.0;
    }
    // With r at least 1 and at most n, n - r is never negative.
    if (n < r || r <= 0.0) {
        Module().RaiseError(kInvalidParametersError);
        return 0.0;
    }
    // For n = 5 and r = 2 this is 120 / 6 = 20 ordered choices; dividing by 2! leaves 10
    // combinations.
    double permutations = Factorial(n) / Factorial(n - r);
    return combinations ? permutations / Factorial(r) : permutations;
}

double LowByteNegation(const std::vector<Text>& arguments, bool complement) {
    double x = 0.0;
    if (!NumericArgument(arguments, 0, x)) {
        return 0.0;
    }
    if (!IsExact64(x)) {
        Module().RaiseError(kNotWholeError);
        return 0.0;
    }
    // Just the low eight bits of x count, so -1 becomes 255. For x = 5 the complement flips all 32
    // bits and gives -6, while the other macro gives -5.
    std::uint32_t low = Unsigned32(x) & 255;
    return complement ? static_cast<double>(static_cast<std::int32_t>(~low)) : -static_cast<double>(low);
}

// Replaces every occurrence of `name`, left to right, by `value` in
// parentheses; occurrences inside longer words are replaced too.
Text Substitute(const Text& expression, const Text& name, double value) {
    // The parentheses keep a negative value together as one operand. `name` must not be empty, or
    // the search below would never advance; SumOrProduct makes sure of that.
    Text replacement = Widen(PrintDouble("(%.16lf)", value));
    Text result;
    std::size_t position = 0;
    for (std::size_t found = expression.find(name); found != Text::npos;
         found = expression.find(name, position)) {
        result.append(expression, position, found - position);
        result.append(replacement);
        position = found + name.size();
    }
    result.append(expression, position, Text::npos);
    return result;
}

// Arguments are the term, the variable's name, start, end and an optional step of 1. The term and
// name stay as text, since the term is evaluated afresh for each value: x*x over x from 1 to 3
// sums to 14 and multiplies to 36.
double SumOrProduct(const std::vector<Text>& arguments, bool isSum) {
    CalcModule& module = Module();
    for (std::size_t index = 0; index < 4; ++index) {
        if (IsMissing(arguments, index)) {
            module.RaiseError(kMacroSyntaxError);
            return 0.0;
        }
    }
    double start = 0.0;
    double end = 0.0;
    double step = 1.0;
    if (!NumericArgument(arguments, 2, start) || !NumericArgument(arguments, 3, end)) {
        return 0.0;
    }
    if (!IsMissing(arguments, 4) && !NumericArgument(arguments, 4, step)) {
        return 0.0;
    }
    const Text& expression = arguments[0];
    const Text& name = arguments[1];
    double total = isSum ? 0.0 : 1.0;
    auto addTerm = [&](double x) {
        CalcValue term;
        if (!ExprEngine::EvaluateExpression(Substitute(expression, name, x), term)) {
            return false;
        }
        if (!term.IsReal()) {
            module.RaiseError(kComplexNotSupportedError);
            return false;
        }
        total = isSum ? total + term.real : total * term.real;
        return true;
    };

    double range = end - start;
    // Equal bounds give a single term, whatever the step is. A range that is not a number also
    // lands here, as both comparisons fail.
    if (!(range > 0.0) && !(range < 0.0)) {
        return addTerm(start) ? total : 0.0;
    }
    bool upward = range > 0.0;
    // The step must point from start towards end and be no longer than the range; from 1 to 3,
    // steps of 3, 0 or -1 are refused.
    if (upward ? !(step > 0.0 && step <= range) : !(step < 0.0 && step >= range)) {
        module.RaiseError(kStepError);
        return 0.0;
    }
    for (double x = start; upward ? x <= end : x >= end;) {
        // A limit of 0 means none. The count is not reset here, so terms from earlier calls weigh
        // against the same limit.
        if (module.termLimit != 0 && ++module.termsEvaluated > module.termLimit) {
            module.RaiseError(kOutOfRangeError);
            return 0.0;
        }
        if (!addTerm(x)) {
            return 0.0;
        }
        // A step too small to move x would never reach the end.
        double next = x + step;
        if (next == x) {
            module.RaiseError(kStepError);
            return 0.0;
        }
        x = next;
    }
    return total;
}

// Takes its own copy because it sorts. The list must not be empty; an even count averages the two
// middle values, so 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The list statistics over LIST, a one-column matrix record.
double ListStatistic(int number) {
    const VarSlot& list = Module().variables.List();
    if (list.kind != VarKind::Matrix || list.columns != 1 || list.rows == 0 || list.data.size() < list.rows) {
        Module().RaiseError(kNoListError);
        return 0.0;
    }
    // The copy lets the median deviation overwrite values without touching LIST. Entries beyond
    // the row count are left out.
    std::vector<double> values(list.data.begin(), list.data.begin() + list.rows);
    auto count = static_cast<double>(values.size());
    double sum = std::accumulate(values.begin(), values.end(), 0.0);
    double mean = sum / count;
    double squaredDeviations = 0.0;
    double absoluteDeviations = 0.0;
    for (double value : values) {
        squaredDeviations += (value - mean) * (value - mean);
        absoluteDeviations += std::fabs(value - mean);
    }
    switch (number) {
    case kListSum:
        return sum;
    case kListSumOfSquares:
        return std::accumulate(values.begin(), values.end(), 0.0,
                               [](double t, double v) { return t + v * v; });
    case kListCount:
        return count;
    case kListAverage:
        return mean;
    case kListSampleDeviation:
        // A single value has no sample deviation, and dividing by count - 1 would be 0 / 0, so it
        // gives 0.
        return count > 1.0 ? std::sqrt(squaredDeviations / (count - 1.0)) : 0.0;
    case kListPopulationDeviation:
        return std::sqrt(squaredDeviations / count);
    case kListMinimum:
        return *std::min_element(values.begin(), values.end());
    case kListMaximum:
        return *std::max_element(values.begin(), values.end());
    case kListAverageDeviation:
        return absoluteDeviations / count;
    case kListMedian:
        return Median(values);
    // The median of the distances from the median: 1, 2, 4, 9 has median 3 and distances 2, 1, 1,
    // 6, whose median is 1.5.
    case kListMedianDeviation: {
        double median = Median(values);
        for (double& value : values) {
            value = std::fabs(value - median);
        }
        return Median(values);
    }
    case kListSquaredDeviations:
        return squaredDeviations;
    // Averaging logarithms avoids a product that could overflow; 2 and 8 give 4. A zero among
    // otherwise positive values makes the result 0.
    case kListGeometricMean: {
        double logSum = 0.0;
        for (double value : values) {
            logSum += std::log(value);
        }
        return std::exp(logSum / count);
    }
    default:
        return 0.0;
    }
}

// The names that compute nothing still expand the macros of their first
// argument, so errors there are reported.
double WithoutComputation(const std::vector<Text>& arguments) {
    if (IsMissing(arguments, 0)) {
        Module().RaiseError(kMacroSyntaxError);
        return 0.0;
    }
    Text first = arguments[0];
    ExprEngine::ExpandMacros(first);
    return 0.0;
}

} // namespace

// "a,(b,c),d" yields three pieces, the middle one keeping its comma. Pieces are not trimmed, and
// on failure those already cut stay in `arguments`.
bool MacroFunctions::SplitArguments(TextView argumentText, std::vector<Text>& arguments) {
    arguments.clear();
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t position = 0; position < argumentText.size(); ++position) {
        char16_t c = argumentText[position];
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth < 0) {
            Module().RaiseError(kMacroSyntaxError);
            return false;
        } else if (c == u',' && depth == 0) {
            arguments.emplace_back(argumentText.substr(start, position - start));
            start = position + 1;
        }
    }
    // The rest after the last comma is added even when empty, so empty text gives one empty
    // argument.
    arguments.emplace_back(argumentText.substr(start));
    return true;
}

double MacroFunctions::Value(int number, TextView argumentText) {
    if (Module().HasError()) {
        return 0.0;
    }
    std::vector<Text> arguments;
    if (!SplitArguments(argumentText, arguments)) {
        return 0.0;
    }
    double value = 0.0;
    switch (number) {
    case kGcd:
        value = Gcd(arguments);
        break;
    case kLcm:
        value = Lcm(arguments);
        break;
    case kFib:
        value = Fib(arguments);
        break;
    case kRan:
        value = Ran(arguments);
        break;
    case kSum:
    case kProduct:
        value = SumOrProduct(arguments, number == kSum);
        break;
    case kCombinations:
    case kPermutations:
        value = CombinationsOrPermutations(arguments, number == kCombinations);
        break;
    case kNot:
    case kComplement:
        value = LowByteNegation(arguments, number == kComplement);
        break;
    default:
        // RT and numbers outside the table match neither branch and give 0 without an error.
        if (number >= kListSum && number <= kListGeometricMean) {
            value = ListStatistic(number);
        } else if (number > kRootMacro && number < kMacroCount) {
            value = WithoutComputation(arguments);
        }
        break;
    }
    // An error raised while computing overrides whatever the helper returned.
    return Module().HasError() ? 0.0 : value;
}

} // namespace quillet::calc
