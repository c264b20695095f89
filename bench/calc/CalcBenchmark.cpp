// Evaluations per second of typical calculator lines.
#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ExprEngine.h"

#include <benchmark/benchmark.h>

namespace quillet::calc {
namespace {

void Evaluate(benchmark::State& state, const char16_t* text) {
    // The reset runs once, before the timed loop, so its cost stays out of the measured rate.
    CalcModule::Get().Reset();
    Evaluation evaluation;
    for (auto _ : state) {
        ExprEngine::EvaluateText(text, evaluation);
        // Keeps the compiler from dropping the evaluation as unused work.
        benchmark::DoNotOptimize(evaluation.value.real);
    }
    // One evaluation object serves every pass, so this check after the loop sees the error code as
    // the last pass left it.
    if (evaluation.errorCode != 0) {
        state.SkipWithError("the expression failed");
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(Evaluate, Sum, u"1+2+3+4+5+6+7+8+9+10");
BENCHMARK_CAPTURE(Evaluate, NestedTrigonometry, u"sin(cos(tan(30)*45)+asin(0.5))^2+acos(sin 60/2)");
BENCHMARK_CAPTURE(Evaluate, MacroCall, u"gcd(48,18)+fib(20)*RT(3,27)");
BENCHMARK_CAPTURE(Evaluate, SumMacro, u"fnSum(x^2,x,1,10)");
// Three lines measured against a general-purpose expression library.
BENCHMARK_CAPTURE(Evaluate, Arithmetic, u"2+3*4-5/6");
// The squares add up to 1 whether 30 is read as degrees or radians.
BENCHMARK_CAPTURE(Evaluate, SquaredSineAndCosine, u"sin(30)^2+cos(30)^2");
BENCHMARK_CAPTURE(Evaluate, PowerRootAndLogarithm, u"2^10+sqrt(2)*log(100)");

} // namespace
} // namespace quillet::calc
