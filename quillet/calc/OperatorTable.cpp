/*
 * Computes the evaluator's operators and functions on a value stack and finds each routine by its
 * name. A routine gets the stack and the base of the current group, pops its operands from above
 * that base, checks them and pushes a single result. The functions of one complex argument run
 * through one shared body steered by constant rows, the four arithmetic operators through one
 * template, and the bit routines through one operand check. They share the module's angle unit,
 * which a complex value switches to radians for later calls too. Routines return nothing: after an
 * error no result is pushed and popped operands are not put back, so the caller has to look at the
 * module.
 */
#include "quillet/calc/OperatorTable.h"

#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ErrorCodes.h"
#include "quillet/calc/Factorial.h"
#include "quillet/calc/NumberText.h"
#include "quillet/calc/PackedName.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gsl/gsl_complex.h>
#include <gsl/gsl_complex_math.h>
#include <gsl/gsl_errno.h>

namespace quillet::calc {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kGradsToRadians = 0.015707963267948967;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kRadiansToGrads = 63.66197723675814;
// The factors for the pole test: with 2/pi an angle is counted in quarter turns, with 1/pi in half
// turns, so that poles fall on whole numbers.
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kOneOverPi = 0.3183098861837907;
// The word size of the bit routines.
constexpr int kWordBits = 8;
// Eight one bits, 255. Raising kWordBits alone is not enough for wider words, since Rotate has 7
// and 8 written out.
constexpr std::uint32_t kWordMask = (1u << kWordBits) - 1;

CalcModule& Module() {
    return CalcModule::Get();
}

gsl_complex ToLibrary(CalcValue value) {
    return gsl_complex_rect(value.real, value.imaginary);
}
CalcValue FromLibrary(gsl_complex z) {
    return {GSL_REAL(z), GSL_IMAG(z)};
}

// The depth is compared with the group base and not with zero, so that a group short of operands
// cannot consume the values of the group around it. On failure nothing is popped and `x` is
// unchanged.
bool TakeOne(ValueStack& stack, std::size_t base, CalcValue& x) {
    if (stack.Depth() < base + 1) {
        Module().RaiseError(kSyntaxError);
        return false;
    }
    x = stack.Pop();
    return true;
}

// The right operand lies on top and is popped first, so 7 - 2 arrives as x = 7 and y = 2. Swapping
// the two pops would reverse every operator that is not commutative.
bool TakeTwo(ValueStack& stack, std::size_t base, CalcValue& x, CalcValue& y) {
    if (stack.Depth() < base + 2) {
        Module().RaiseError(kSyntaxError);
        return false;
    }
    y = stack.Pop();
    x = stack.Pop();
    return true;
}

// ---- Functions of the complex library ---------------------------------

enum class AngleRule { None, Argument, Result, ResultDecides };
// Tangent and secant have their poles at odd multiples of a quarter turn, the cosecant at all
// multiples of a half turn, zero included.
enum class PoleRule { None, TangentOrSecant, Cosecant };

// One row describes one function to ApplyComplexFunction. `angle` tells which side of the call is
// an angle and whether the operand or the result decides if it counts as complex. `error` is
// raised both at a pole and for a NaN result, so a row with a pole rule needs a code other than 0.
struct ComplexFunction {
    gsl_complex (*function)(gsl_complex);
    AngleRule angle;
    PoleRule pole;
    bool rounds;
    int error;          // 0: the routine never fails
    bool quietsLibrary; // switches the library's error handler off first
};

// An angle counts as a pole when its multiple agrees with a whole number to 13 places, because a
// converted angle is rarely exact. For 90 degrees the tangent rule gives t = 1, which is odd, so
// it is a pole; 180 degrees gives 2 and is not. The cosecant rule gives 1 for 180 degrees, a pole
// without regard to parity.
bool IsPole(double radians, PoleRule rule) {
    double t = std::fabs(radians) * (rule == PoleRule::Cosecant ? kOneOverPi : kTwoOverPi);
    double whole = RoundToPlaces(t, 0);
    double to13Places = RoundToPlaces(t, 13);
    if (to13Places != whole) {
        return false;
    }
    return rule == PoleRule::Cosecant || std::fmod(whole, 2.0) == 1.0;
}

// The order matters: the argument is converted to radians before the pole test, which expects
// radians, and the result is converted back to the user's unit before it is rounded.
void ApplyComplexFunction(const ComplexFunction& spec, ValueStack& stack, std::size_t base) {
    CalcValue x;
    if (!TakeOne(stack, base, x)) {
        return;
    }
    if (spec.quietsLibrary) {
        gsl_set_error_handler_off();
    }
    CalcModule& module = Module();
    gsl_complex argument = ToLibrary(x);
    if (spec.angle == AngleRule::Argument) {
        // A complex operand is taken as it is, in radians, and the unit stays switched after this
        // call. For a real operand only the real part needs scaling.
        if (!x.IsReal()) {
            module.angleUnit = kRadians;
        } else if (module.angleUnit == kDegrees) {
            GSL_SET_REAL(&argument, x.real * kDegreesToRadians);
        } else if (module.angleUnit == kGrads) {
            GSL_SET_REAL(&argument, x.real * kGradsToRadians);
        }
    }
    // The pole has to be caught before the call. No double equals pi/2, so at 90 degrees the
    // library's tangent is a huge finite number that the NaN test further down would let through.
    if (spec.pole != PoleRule::None && x.IsReal() && IsPole(GSL_REAL(argument), spec.pole)) {
        module.RaiseError(spec.error);
        return;
    }
    CalcValue result = FromLibrary(spec.function(argument));
    if (spec.angle == AngleRule::Result || spec.angle == AngleRule::ResultDecides) {
        // With ResultDecides a real operand can still lead to radians: the arcsine of 2 is
        // complex, so it is left unscaled and the unit changes. With Result only the operand
        // counts, so the arccosine of 2 keeps the unit and just its real part is scaled.
        bool complex = spec.angle == AngleRule::ResultDecides ? !result.IsReal() : !x.IsReal();
        if (complex) {
            module.angleUnit = kRadians;
        } else if (module.angleUnit == kDegrees) {
            result.real *= kRadiansToDegrees;
        } else if (module.angleUnit == kGrads) {
            result.real *= kRadiansToGrads;
        }
    }
    // Rounding removes the residue of an inexact pi: the sine of 180 degrees comes out near
    // 1.2e-16 and becomes 0. The imaginary part is not rounded.
    if (spec.rounds) {
        result.real = RoundTo12Places(result.real);
    }
    // Only NaN is turned into an error; an infinite part is pushed like any other result. Rows
    // with error 0 push a NaN as well.
    if (spec.error != 0 && (std::isnan(result.real) || std::isnan(result.imaginary))) {
        module.RaiseError(spec.error);
        return;
    }
    stack.Push(result);
}

// The row is a template argument, so every function gets a routine of its own with the plain
// signature that the table stores, and no row has to be passed at run time.
template <const ComplexFunction& Spec> void ComplexRoutine(ValueStack& stack, std::size_t base) {
    ApplyComplexFunction(Spec, stack, base);
}

using A = AngleRule;
using P = PoleRule;
// The rows are constexpr objects at namespace scope because ComplexRoutine takes them by reference
// as template arguments. The logarithms, like most of the direct trigonometric functions, round
// their real part.
constexpr ComplexFunction kSin{gsl_complex_sin, A::Argument, P::None, true, kSinError, true};
constexpr ComplexFunction kCos{gsl_complex_cos, A::Argument, P::None, true, kCosError, true};
constexpr ComplexFunction kTan{gsl_complex_tan, A::Argument, P::TangentOrSecant, true, kTanError, true};
constexpr ComplexFunction kCot{gsl_complex_cot, A::Argument, P::None, false, kCotanError, true};
constexpr ComplexFunction kSec{gsl_complex_sec, A::Argument, P::TangentOrSecant, true, kSecError, true};
constexpr ComplexFunction kCsc{gsl_complex_csc, A::Argument, P::Cosecant, true, kCscError, true};
constexpr ComplexFunction kArcsin{gsl_complex_arcsin, A::ResultDecides, P::None, false, kArcsinError, true};
constexpr ComplexFunction kArccos{gsl_complex_arccos, A::Result, P::None, false, kArccosError, true};
constexpr ComplexFunction kArctan{gsl_complex_arctan, A::Result, P::None, false, kArctanError, true};
constexpr ComplexFunction kArccot{gsl_complex_arccot, A::Result, P::None, false, kArccotError, true};
constexpr ComplexFunction kArcsec{gsl_complex_arcsec, A::ResultDecides, P::None, false, kArcSecError, true};
constexpr ComplexFunction kArccsc{gsl_complex_arccsc, A::ResultDecides, P::None, false, kArcCscError, true};
constexpr ComplexFunction kSinh{gsl_complex_sinh, A::None, P::None, false, kSinhError, true};
constexpr ComplexFunction kCosh{gsl_complex_cosh, A::None, P::None, false, kCoshError, true};
constexpr ComplexFunction kTanh{gsl_complex_tanh, A::None, P::None, false, kTanhError, true};
constexpr ComplexFunction kCoth{gsl_complex_coth, A::None, P::None, false, kCotanhError, true};
constexpr ComplexFunction kSech{gsl_complex_sech, A::None, P::None, false, kSechError, true};
constexpr ComplexFunction kCsch{gsl_complex_csch, A::None, P::None, false, kCschError, true};
constexpr ComplexFunction kArcsinh{gsl_complex_arcsinh, A::None, P::None, false, kArcsinhError, true};
constexpr ComplexFunction kArccosh{gsl_complex_arccosh, A::None, P::None, false, kArccoshError, true};
constexpr ComplexFunction kArctanh{gsl_complex_arctanh, A::None, P::None, false, kArctanhError, true};
constexpr ComplexFunction kArccoth{gsl_complex_arccoth, A::None, P::None, false, kArccothError, true};
constexpr ComplexFunction kArcsech{gsl_complex_arcsech, A::None, P::None, false, kArcSechError, true};
constexpr ComplexFunction kArccsch{gsl_complex_arccsch, A::None, P::None, false, kArcCschError, true};
constexpr ComplexFunction kSqrt{gsl_complex_sqrt, A::None, P::None, false, kRootError, false};
constexpr ComplexFunction kExp{gsl_complex_exp, A::None, P::None, false, 0, false};
constexpr ComplexFunction kLn{gsl_complex_log, A::None, P::None, true, 0, false};
constexpr ComplexFunction kLog{gsl_complex_log10, A::None, P::None, true, 0, false};

// ---- Arithmetic ---------------------------------------------------------

// The x-th root of y, principal value; real operands use the real power.
CalcValue RootOf(gsl_complex x, gsl_complex y) {
    // The root is taken as y to the power 1/x. The cube root of -8 is therefore the principal
    // value, about 1 + 1.732i, and not -2; its imaginary part keeps it away from the real power
    // below.
    gsl_complex w = gsl_complex_inverse(x);
    CalcValue r = FromLibrary(gsl_complex_pow(y, w));
    if (r.imaginary == 0.0 && GSL_IMAG(y) == 0.0 && GSL_IMAG(w) == 0.0) {
        r.real = std::pow(GSL_REAL(y), GSL_REAL(w));
    }
    // Clears what rounding leaves of an imaginary part that should vanish: -2 squared goes through
    // the angle 2 pi and ends near 4 - 1e-15i. This comes after the test for the real power, so
    // such a value keeps the library's real part.
    if (std::fabs(r.imaginary) < 1e-12) {
        r.imaginary = 0.0;
    }
    return r;
}

// The complex library's sums, differences, products and quotients written
// out, the same operations in the same order, so that they inline. Without
// a NaN among the operands every result is fixed by the operations alone;
// with one, which NaN comes out depends on the order of the operands in the
// machine's instructions, so the library computes it.
bool HasNaN(CalcValue x, CalcValue y) {
    return std::isnan(x.real) || std::isnan(x.imaginary) || std::isnan(y.real) || std::isnan(y.imaginary);
}

CalcValue Sum(CalcValue x, CalcValue y) {
    return {x.real + y.real, x.imaginary + y.imaginary};
}

CalcValue Difference(CalcValue x, CalcValue y) {
    return {x.real - y.real, x.imaginary - y.imaginary};
}

CalcValue Product(CalcValue x, CalcValue y) {
    return {x.real * y.real - x.imaginary * y.imaginary, x.real * y.imaginary + x.imaginary * y.real};
}

// The divisor is first scaled to modulus 1 and the scale applied a second time at the end. Its
// squared modulus is never formed, so a divisor such as 1e200 does not overflow on the way.
CalcValue Quotient(CalcValue x, CalcValue y) {
    const double scale = 1.0 / std::hypot(y.real, y.imaginary);
    const double real = y.real * scale;
    const double imaginary = y.imaginary * scale;
    return {(x.real * real + x.imaginary * imaginary) * scale,
            (x.imaginary * real - x.real * imaginary) * scale};
}

// What sets one of the four operators apart from the others.
enum class Rule {
    None,
    // With a single value in its group the minus sign negates it, as 0 - x:
    // a zero part stays +0, so that roots of negated reals keep the
    // principal value's positive imaginary part.
    NegatesALoneValue,
    // A zero divisor is a division error.
    RefusesZero,
};

// The four arithmetic operators: the two values of the group, the result
// written out, or with a NaN among them the complex library's.
template <CalcValue (*Written)(CalcValue, CalcValue), gsl_complex (*Library)(gsl_complex, gsl_complex),
          Rule rule = Rule::None>
void Arithmetic(ValueStack& stack, std::size_t base) {
    if constexpr (rule == Rule::NegatesALoneValue) {
        // This has to come before TakeTwo, which would report a lone value as a syntax error.
        if (stack.Depth() == base + 1) {
            CalcValue x = stack.Pop();
            stack.Push({0.0 - x.real, 0.0 - x.imaginary});
            return;
        }
    }
    CalcValue x;
    CalcValue y;
    if (!TakeTwo(stack, base, x, y)) {
        return;
    }
    if constexpr (rule == Rule::RefusesZero) {
        // Both parts must be zero, so a purely imaginary divisor passes, while -0 compares equal
        // to 0 and is refused. Standing before the NaN test, it also turns NaN / 0 into a division
        // error.
        if (y.real == 0.0 && y.imaginary == 0.0) {
            Module().RaiseError(kDivisionError);
            return;
        }
    }
    if (HasNaN(x, y)) {
        stack.Push(FromLibrary(Library(ToLibrary(x), ToLibrary(y))));
        return;
    }
    stack.Push(Written(x, y));
}

// The index is the left operand: 3 root 8 gives x = 3, y = 8 and the result 2.
void Root(ValueStack& stack, std::size_t base) {
    CalcValue x;
    CalcValue y;
    if (TakeTwo(stack, base, x, y)) {
        stack.Push(RootOf(ToLibrary(x), ToLibrary(y)));
    }
}

// Only a large positive |y| ln|x| is refused; 0.5^(-2000) passes.
void Power(ValueStack& stack, std::size_t base) {
    CalcValue x;
    CalcValue y;
    if (!TakeTwo(stack, base, x, y)) {
        return;
    }
    // Anything to the power 0 is 1, 0^0 included. Settling it here also keeps a zero exponent from
    // being inverted below.
    if (y.real == 0.0 && y.imaginary == 0.0) {
        stack.Push({1.0, 0.0});
        return;
    }
    gsl_complex left = ToLibrary(x);
    gsl_complex right = ToLibrary(y);
    const double logOfBase = std::log(gsl_complex_abs(left));
    // The bound is on the natural logarithm of the result: 2^400 gives 277.3 and passes, 2^500
    // gives 346.6 and is refused. The comparison is negated so that a NaN is refused too. A zero
    // base gives minus infinity and passes.
    if (!(gsl_complex_abs(right) * logOfBase < 305.0)) {
        Module().RaiseError(kOutOfRangeError);
        return;
    }
    const gsl_complex inverse = gsl_complex_inverse(right);
    // A positive real base and a real exponent w: the library's complex
    // power has the angle 0 and a finite modulus below e^700, so its
    // imaginary part is exactly 0 and RootOf takes the real power.
    if (x.imaginary == 0.0 && x.real > 0.0 && y.imaginary == 0.0) {
        // The exponent is inverted twice because RootOf would invert `inverse` again; both ways
        // then use the same exponent, rounding included.
        const gsl_complex exponent = gsl_complex_inverse(inverse);
        if (GSL_IMAG(exponent) == 0.0 && std::isfinite(GSL_REAL(exponent)) &&
            logOfBase * GSL_REAL(exponent) < 700.0) {
            stack.Push({std::pow(x.real, GSL_REAL(exponent)), 0.0});
            return;
        }
    }
    stack.Push(RootOf(inverse, left));
}

void Percent(ValueStack& stack, std::size_t base) {
    CalcValue x;
    if (!TakeOne(stack, base, x)) {
        return;
    }
    if (!x.IsReal()) {
        Module().RaiseError(kComplexNotSupportedError);
        return;
    }
    stack.Push({x.real * 0.01, 0.0});
}

// The order of the tests matters for NaN: it differs from its own truncation and so is refused as
// not whole, whereas both range comparisons would be false for it. Infinity passes as whole and
// fails the range. The limit is 170 because 171! exceeds the largest double.
void FactorialRoutine(ValueStack& stack, std::size_t base) {
    CalcValue x;
    if (!TakeOne(stack, base, x)) {
        return;
    }
    if (!x.IsReal()) {
        Module().RaiseError(kComplexNotSupportedError);
        return;
    }
    if (x.real != std::trunc(x.real)) {
        Module().RaiseError(kNotWholeError);
        return;
    }
    if (x.real < 0.0 || x.real > 170.0) {
        Module().RaiseError(kOutOfRangeError);
        return;
    }
    stack.Push({Factorial(x.real), 0.0});
}

// ---- Bit routines ---------------------------------------------------------

bool TakeWords(ValueStack& stack, std::size_t base, bool (*isWhole)(double), double& x, double& y) {
    CalcValue left;
    CalcValue right;
    if (!TakeTwo(stack, base, left, right)) {
        return false;
    }
    if (!left.IsReal() || !right.IsReal()) {
        Module().RaiseError(kComplexNotSupportedError);
        return false;
    }
    if (!isWhole(left.real) || !isWhole(right.real)) {
        Module().RaiseError(kNotWholeError);
        return false;
    }
    x = left.real;
    y = right.real;
    return true;
}

// Works on full signed 32-bit values, not on 8-bit words, so signs survive: -8 or 3 is -5.
template <typename Combine> void SignedWordRoutine(ValueStack& stack, std::size_t base, Combine combine) {
    double x = 0.0;
    double y = 0.0;
    if (TakeWords(stack, base, IsExact32, x, y)) {
        stack.Push(
            {static_cast<double>(combine(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))), 0.0});
    }
}

void And(ValueStack& stack, std::size_t base) {
    SignedWordRoutine(stack, base, [](std::int32_t x, std::int32_t y) { return x & y; });
}
void Or(ValueStack& stack, std::size_t base) {
    SignedWordRoutine(stack, base, [](std::int32_t x, std::int32_t y) { return x | y; });
}
void Xor(ValueStack& stack, std::size_t base) {
    SignedWordRoutine(stack, base, [](std::int32_t x, std::int32_t y) { return x ^ y; });
}

// The complement is cut to 8 bits: 12 nand 10 is 255 - 8 = 247. Operands beyond 32 bits are
// accepted and only their low bits count.
void Nand(ValueStack& stack, std::size_t base) {
    double x = 0.0;
    double y = 0.0;
    if (TakeWords(stack, base, IsExact64, x, y)) {
        stack.Push({static_cast<double>(~(Unsigned32(x) & Unsigned32(y)) & kWordMask), 0.0});
    }
}

// Here 12 nor 10 is 255 - 14 = 241. Unlike Nand it takes only operands within the signed 32-bit
// range.
void Nor(ValueStack& stack, std::size_t base) {
    double x = 0.0;
    double y = 0.0;
    if (TakeWords(stack, base, IsExact32, x, y)) {
        stack.Push({static_cast<double>(~(Unsigned32(x) | Unsigned32(y)) & kWordMask), 0.0});
    }
}

void Mod(ValueStack& stack, std::size_t base) {
    double x = 0.0;
    double y = 0.0;
    if (!TakeWords(stack, base, IsExact32, x, y)) {
        return;
    }
    // Both operands lose their sign, so -7 mod 3 and 7 mod -3 are both 1. Widening to 64 bits
    // comes first because the magnitude of -2147483648 does not fit in 32.
    std::int64_t divisor = std::llabs(static_cast<std::int64_t>(y));
    if (divisor == 0) {
        Module().RaiseError(kDivisionError);
        return;
    }
    stack.Push({static_cast<double>(std::llabs(static_cast<std::int64_t>(x)) % divisor), 0.0});
}

void ShiftLeft(ValueStack& stack, std::size_t base) {
    double x = 0.0;
    double y = 0.0;
    if (!TakeWords(stack, base, IsExact64, x, y)) {
        return;
    }
    std::uint32_t count = Unsigned32(y);
    // Only the low 8 bits of the count matter: 40 gives 0, -1 becomes 255 and gives 0 too, and 256
    // shifts by nothing. Shifting a 32-bit word by 32 or more is undefined, hence the separate
    // case. The operand is cut to 8 bits before the shift and the result is not cut after it, so
    // 255 shl 4 is 4080.
    std::uint32_t result = (count & 255) >= 32 ? 0 : (Unsigned32(x) & kWordMask) << (count & 31);
    stack.Push({static_cast<double>(result), 0.0});
}

void ShiftRight(ValueStack& stack, std::size_t base) {
    double x = 0.0;
    double y = 0.0;
    if (!TakeWords(stack, base, IsExact64, x, y)) {
        return;
    }
    std::uint32_t count = Unsigned32(y);
    // Here the mask follows the shift, so bits above the eighth can move down into the word: 4096
    // shr 8 is 16.
    std::uint32_t result = (count & 255) >= 32 ? 0 : (Unsigned32(x) >> (count & 31)) & kWordMask;
    stack.Push({static_cast<double>(result), 0.0});
}

// Rotating an 8-bit word y times repeats every 8 steps, so only y mod 8
// steps are taken.
void Rotate(ValueStack& stack, std::size_t base, bool left) {
    double x = 0.0;
    double y = 0.0;
    if (!TakeWords(stack, base, IsExact64, x, y)) {
        return;
    }
    std::uint32_t value = Unsigned32(x) & kWordMask;
    // A count of zero or less leaves the word as it is, apart from the cut to 8 bits. The bit
    // pushed out at one end enters at the other: 129 rotated once to the left is 3, to the right
    // 192.
    if (y > 0.0) {
        auto steps = static_cast<std::uint64_t>(y) % 8;
        for (std::uint64_t step = 0; step < steps; ++step) {
            value = left ? (((value << 1) & kWordMask) | (value >> 7))
                         : (((value << 7) & kWordMask) | (value >> 1));
        }
    }
    stack.Push({static_cast<double>(value), 0.0});
}

void RotateLeft(ValueStack& stack, std::size_t base) {
    Rotate(stack, base, true);
}
void RotateRight(ValueStack& stack, std::size_t base) {
    Rotate(stack, base, false);
}

// Names must be one to eight ASCII characters, or the look-up table skips them, and of equal names
// only the first is found. The number of rows has to match kEntryCount: an extra row does not
// compile, while a missing one leaves an entry with an empty name and a null routine.
const std::array<OperatorEntry, OperatorTable::kEntryCount> kEntries = {{
    {u"%", Percent},
    {u"+", Arithmetic<Sum, gsl_complex_add>},
    {u"*", Arithmetic<Product, gsl_complex_mul>},
    {u"-", Arithmetic<Difference, gsl_complex_sub, Rule::NegatesALoneValue>},
    {u"/", Arithmetic<Quotient, gsl_complex_div, Rule::RefusesZero>},
    {u"sin", ComplexRoutine<kSin>},
    {u"asin", ComplexRoutine<kArcsin>},
    {u"acos", ComplexRoutine<kArccos>},
    {u"cos", ComplexRoutine<kCos>},
    {u"tan", ComplexRoutine<kTan>},
    {u"atan", ComplexRoutine<kArctan>},
    {u"ctan", ComplexRoutine<kCot>},
    {u"acot", ComplexRoutine<kArccot>},
    {u"sqrt", ComplexRoutine<kSqrt>},
    {u"ln", ComplexRoutine<kLn>},
    {u"log", ComplexRoutine<kLog>},
    {u"!", FactorialRoutine},
    {u"^", Power},
    {u"exp", ComplexRoutine<kExp>},
    {u"and", And},
    {u"or", Or},
    {u"nand", Nand},
    {u"nor", Nor},
    {u"xor", Xor},
    {u"sinh", ComplexRoutine<kSinh>},
    {u"asinh", ComplexRoutine<kArcsinh>},
    {u"acosh", ComplexRoutine<kArccosh>},
    {u"atanh", ComplexRoutine<kArctanh>},
    {u"acoth", ComplexRoutine<kArccoth>},
    {u"cosh", ComplexRoutine<kCosh>},
    {u"tanh", ComplexRoutine<kTanh>},
    {u"ctanh", ComplexRoutine<kCoth>},
    {u"sec", ComplexRoutine<kSec>},
    {u"csc", ComplexRoutine<kCsc>},
    {u"sech", ComplexRoutine<kSech>},
    {u"csch", ComplexRoutine<kCsch>},
    {u"asec", ComplexRoutine<kArcsec>},
    {u"acsc", ComplexRoutine<kArccsc>},
    {u"asech", ComplexRoutine<kArcsech>},
    {u"acsch", ComplexRoutine<kArccsch>},
    {u"root", Root},
    {u"mod", Mod},
    {u"shl", ShiftLeft},
    {u"shr", ShiftRight},
    {u"rtl", RotateLeft},
    {u"rtr", RotateRight},
}};

} // namespace

OperatorRoutine OperatorTable::Find(platform::TextView name) {
    // Built from kEntries at the first call and kept, so later calls only search. Names match
    // exactly, case included.
    static const PackedNameTable<OperatorRoutine> table(
        kEntries, [](const OperatorEntry& entry) { return entry.name; },
        [](const OperatorEntry& entry) { return entry.routine; });
    const OperatorRoutine* routine = table.Find(name);
    return routine != nullptr ? *routine : nullptr;
}

const std::array<OperatorEntry, OperatorTable::kEntryCount>& OperatorTable::Entries() {
    return kEntries;
}

} // namespace quillet::calc
