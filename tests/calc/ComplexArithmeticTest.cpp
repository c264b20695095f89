// The arithmetic routines against the complex library they compute with:
// the same bits, signed zeros, infinities and NaNs included.
#include "CalcTestSupport.h"
#include "quillet/calc/ErrorCodes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gsl/gsl_complex.h>
#include <gsl/gsl_complex_math.h>
#include <limits>
#include <vector>

namespace quillet::calc {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Feeds operands to the engine through the variable table rather than as text, so that values such
// as -0.0, infinity or a NaN reach the routines without being parsed.
class ComplexArithmeticTest : public CalcTest {
  protected:
    // `postfix` over VA = x and VB = y.
    CalcValue Evaluate(const char16_t* postfix, CalcValue x, CalcValue y) {
        CalcModule& module = CalcModule::Get();
        // Clears what the previous pair of operands left, so that the code read after the call
        // belongs to this evaluation alone.
        module.errorCode = 0;
        Store(u"VA", x);
        Store(u"VB", y);
        return ExprEngine::EvaluatePostfix(postfix);
    }

    // The slot must exist, since the pointer is used unchecked. The imaginary part is written for
    // real values too, which keeps the sign of a zero there.
    static void Store(const char16_t* name, CalcValue value) {
        VarSlot* slot = CalcModule::Get().variables.Find(name);
        slot->kind = value.IsReal() ? VarKind::Real : VarKind::Complex;
        slot->real = value.real;
        slot->imaginary = value.imaginary;
    }
};

// Values at the edges of double arithmetic: both zeros in either part, numbers near overflow, the
// subnormal 1e-320, infinities and NaN imaginary parts. The 22 values make 484 ordered pairs for
// each operator.
std::vector<CalcValue> Operands() {
    return {{0.0, 0.0},    {-0.0, 0.0},        {0.0, -0.0},       {-0.0, -0.0},   {1.0, 0.0},
            {-3.0, 0.0},   {2.5, -0.0},        {-2.0, -0.0},      {1e308, 0.0},   {-1e308, 1e308},
            {1e-320, 0.0}, {kInfinity, 0.0},   {-kInfinity, 0.0}, {0.0, 1.0},     {0.0, -kInfinity},
            {1.0, 1.0},    {-0.5, 2.0},        {3.0, -4.0},       {1e300, 1e300}, {kInfinity, kInfinity},
            {1.0, kNaN},   {-kInfinity, -kNaN}};
}

// Compares bit patterns because == would accept 0.0 for -0.0 and would reject a NaN that equals
// the expected one bit for bit.
void ExpectSameBits(CalcValue actual, gsl_complex expected, const char* what, CalcValue x, CalcValue y) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.real), std::bit_cast<std::uint64_t>(GSL_REAL(expected)))
        << what << " (" << x.real << ", " << x.imaginary << ") (" << y.real << ", " << y.imaginary << ")";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual.imaginary),
              std::bit_cast<std::uint64_t>(GSL_IMAG(expected)))
        << what << " (" << x.real << ", " << x.imaginary << ") (" << y.real << ", " << y.imaginary << ")";
}

TEST_F(ComplexArithmeticTest, SumsDifferencesProductsAndQuotientsAreTheLibrarys) {
    for (CalcValue x : Operands()) {
        for (CalcValue y : Operands()) {
            if (std::isnan(x.real) || std::isnan(y.real)) {
                continue; // an operand with a NaN real part is refused
            }
            const gsl_complex a = gsl_complex_rect(x.real, x.imaginary);
            const gsl_complex b = gsl_complex_rect(y.real, y.imaginary);
            ExpectSameBits(Evaluate(u"va vb +", x, y), gsl_complex_add(a, b), "+", x, y);
            ExpectSameBits(Evaluate(u"va vb -", x, y), gsl_complex_sub(a, b), "-", x, y);
            ExpectSameBits(Evaluate(u"va vb *", x, y), gsl_complex_mul(a, b), "*", x, y);
            const CalcValue quotient = Evaluate(u"va vb /", x, y);
            // The comparison holds for zeros of either sign, so all four zero operands must give
            // the division error. The quotient is then not compared with the library's.
            if (y.real == 0.0 && y.imaginary == 0.0) {
                EXPECT_EQ(CalcModule::Get().errorCode, kDivisionError);
            } else {
                ExpectSameBits(quotient, gsl_complex_div(a, b), "/", x, y);
            }
        }
    }
}

// The power as the general computation defines it: the library's complex
// power to the exponent's twice inverted value, the real power when that
// is real, an imaginary part below 1e-12 dropped.
gsl_complex GeneralPower(CalcValue x, CalcValue y) {
    const gsl_complex base = gsl_complex_rect(x.real, x.imaginary);
    // Each inversion rounds, so the result need not have the same bits as y. The expected value
    // has to take the same detour, or the bit comparison could fail in the last place.
    const gsl_complex exponent =
        gsl_complex_inverse(gsl_complex_inverse(gsl_complex_rect(y.real, y.imaginary)));
    gsl_complex power = gsl_complex_pow(base, exponent);
    // The complex power goes through a logarithm and an exponential, which may round differently
    // from std::pow. With a real base, exponent and result, the real part is therefore taken from
    // std::pow.
    if (GSL_IMAG(power) == 0.0 && x.imaginary == 0.0 && GSL_IMAG(exponent) == 0.0) {
        GSL_SET_REAL(&power, std::pow(x.real, GSL_REAL(exponent)));
    }
    if (std::fabs(GSL_IMAG(power)) < 1e-12) {
        GSL_SET_IMAG(&power, 0.0);
    }
    return power;
}

// Crosses bases from the smallest subnormal to the largest double with exponents on both sides of
// the range limit. Each base also comes with a negative zero as its imaginary part, which must not
// change which computation applies.
TEST_F(ComplexArithmeticTest, PowersOfPositiveRealsAreThoseOfTheGeneralComputation) {
    const double bases[] = {0.5, 1.0, 2.0, 10.0, 1e-300, 1e300, 5e-324, 0.999999, 1.7976931348623157e308};
    const double exponents[] = {1.0,     -1.0,    0.5,    2.0,    10.0,     -2000.0, 2000.0,  1e-320,
                                -1e-320, 1e-308,  1e308,  -1e308, 0.1,      -0.1,    1e16,    -1e16,
                                1022.5,  -1022.5, 700.0,  -700.0, 1010.0,   -1010.0, -1025.0, -1030.0,
                                1025.0,  101.0,   -101.0, 1e-310, 1.5e-323, -5e-324};
    for (double base : bases) {
        for (double exponent : exponents) {
            for (CalcValue x : {CalcValue{base, 0.0}, CalcValue{base, -0.0}}) {
                const CalcValue y{exponent, 0.0};
                const CalcValue power = Evaluate(u"va vb ^", x, y);
                // The limit is on |y| ln x, in natural logarithm units. 10^101 gives about 232.6
                // and passes, while 10^2000 gives about 4605 and is refused. A base below 1 has a
                // negative logarithm and passes with every exponent here. The negated comparison
                // would also count a NaN as refused.
                if (!(std::fabs(exponent) * std::log(base) < 305.0)) {
                    EXPECT_EQ(CalcModule::Get().errorCode, kOutOfRangeError) << base << " ^ " << exponent;
                    continue;
                }
                // A fatal check, because after an unexpected error the returned value says nothing
                // about the power and comparing its bits would only add noise.
                ASSERT_EQ(CalcModule::Get().errorCode, 0) << base << " ^ " << exponent;
                ExpectSameBits(power, GeneralPower(x, y), "^", x, y);
            }
        }
    }
}

} // namespace
} // namespace quillet::calc
